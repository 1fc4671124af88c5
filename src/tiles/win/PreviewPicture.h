#pragma once
#include <optional>
#include <string>

#include "game/HdLayout.h"
#include "decode/Image.h"

struct stdconfig;

// The settings dialog's preview of a background: the last picture, read once
// and kept reduced while the dialog is open, drawn at a reduced size by the
// same road as the conversion (stretch and framing, caption, palette and
// flip), or else the background the game folder holds as it stands.
class PreviewPicture {
public:
    // Reads the picture as the conversion would with these settings (its
    // kind, its turn), a large photo decoded reduced. Throws AppError when
    // it cannot be read. `hd` is the HD canvas of the settings, which
    // metafiles and icons are drawn onto whole.
    static PreviewPicture Load(const std::wstring& path, const stdconfig& settings, std::optional<CanvasSize> hd);
    // The background folder's tiles as the game shows them: the classic
    // twelve, and the HD tiles where its layout file puts them. Tiles that
    // are missing or unreadable show grey.
    static PreviewPicture CurrentBackground();

    // The view of the classic canvas, or of the HD one of the size `hd`,
    // drawn `view` pixels large with the dialog's values.
    Image Render(const stdconfig& settings, CanvasSize view, bool hd, CanvasSize hdSize) const;

    // Whether the framing and the crop anchor apply: a picture of rows
    // (bitmaps, photos), not a metafile, an icon or the current background.
    bool Framed() const { return kept_.has_value(); }
    // The upright proportions of a framed picture, in its kept copy's pixels.
    CanvasSize PictureSize() const;
    // Whether it is the game folder's background.
    bool IsCurrentBackground() const { return current_; }
    // Whether metafiles and icons were drawn onto an HD canvas of this size.
    bool DrawnFor(std::optional<CanvasSize> hd) const;

private:
    std::optional<Image> kept_;     // a picture of rows, upright and reduced
    Image classic_;                  // the whole classic canvas of the others
    std::optional<Image> hd_;        // and their HD canvas
    bool current_ = false;
};
