#include "tiles/win/PreviewPicture.h"

#include <windows.h>

#include <algorithm>

#include "canvas/CanvasStretch.h"
#include "tiles/GameView.h"
#include "keep/TilePackage.h"
#include "game/TileTable.h"
#include "canvas/win/Caption.h"
#include "canvas/win/CurrentBackground.h"
#include "decode/win/PictureDecoders.h"
#include "canvas/win/PictureLoader.h"
#include "settings/Settings.h"
#include "core/win/FileIo.h"
#include "core/win/Paths.h"

namespace {

// A photo is decoded to no less than this, enough for every view the dialog
// shows at any scaling, and kept within the box: a 6000x4000 JPEG is decoded
// at an eighth of its size and kept at 750x500, some 1.5 MB.
constexpr int kDecodeMinWidth = 640, kDecodeMinHeight = 480;
constexpr int kKeptMax = 1280;

// The HD view of a folder without an HD background.
constexpr std::uint32_t kNoHdBackground = PackRgb(128, 128, 128);


// A whole canvas reduced onto the view, as the conversion's smooth stretch does.
void DrawReduced(const Image& whole, Image& view)
{
    StretchOptions options;
    options.smooth = true;
    CanvasStretch stretch(view, options);
    ReplayRows(whole, stretch);
}

}  // namespace

PreviewPicture PreviewPicture::Load(const std::wstring& path, const stdconfig& settings,
                                    std::optional<CanvasSize> hd)
{
    PreviewPicture picture;
    OpenedPicture opened = OpenPictureFile(path);
    if (!opened.decoder)
        return picture;
    if (opened.decoder->rows) {
        ReducedCopy copy(kDecodeMinWidth, kDecodeMinHeight, kKeptMax, kKeptMax);
        opened.decoder->rows(opened.file.get(), settings, copy);
        picture.kept_ = std::move(copy.image);
        return picture;
    }
    picture.classic_ = Image(kCanvasWidth, kCanvasHeight, kWhite);
    opened.decoder->draw(opened.file.get(), picture.classic_);
    if (hd) {
        picture.hd_.emplace(hd->width, hd->height, kWhite);
        SetFilePointerEx(opened.file.get(), LARGE_INTEGER{}, nullptr, FILE_BEGIN);
        opened.decoder->draw(opened.file.get(), *picture.hd_);
    }
    return picture;
}

PreviewPicture PreviewPicture::CurrentBackground()
{
    PreviewPicture picture;
    picture.current_ = true;
    // As the game reads its files, whether or not its liblist.gam shows the
    // HD background now.
    const ModFileReader read = GameFolderReader();
    picture.classic_ = ReadClassicBackground(read);
    picture.hd_ = ReadHdBackground(read);
    return picture;
}

CanvasSize PreviewPicture::PictureSize() const
{
    return kept_ ? CanvasSize{kept_->width, kept_->height} : CanvasSize{kCanvasWidth, kCanvasHeight};
}

bool PreviewPicture::DrawnFor(std::optional<CanvasSize> hd) const
{
    if (kept_ || current_)
        return true;
    return hd ? hd_ && hd_->width == hd->width && hd_->height == hd->height : true;
}

Image PreviewPicture::Render(const stdconfig& settings, CanvasSize view, bool hd, CanvasSize hdSize) const
{
    Image canvas(view.width, view.height, kWhite);
    if (current_) {
        // The HD view of a folder without an HD background stays empty.
        if (hd && !hd_)
            return Image(view.width, view.height, kNoHdBackground);
        DrawReduced(hd ? *hd_ : classic_, canvas);
        return canvas;
    }
    if (kept_) {
        CanvasStretch stretch(canvas, StretchOptionsOf(settings));
        ReplayRows(*kept_, stretch);
    } else if (hd && hd_) {
        DrawReduced(*hd_, canvas);
    } else {
        DrawReduced(classic_, canvas);
    }
    if (settings.Text)
        DrawCaption(canvas, settings, view.height);
    const int fullHeight = hd ? hdSize.height : kCanvasHeight;
    ShowAsGame(canvas, TileRowEdges(view.height, fullHeight, hd ? kHdTileSize : 256), settings.Flip,
               settings.Colors, settings.Brightness, settings.Contrast);
    return canvas;
}
