#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "canvas/NearestStretch.h"
#include "decode/Image.h"
#include "canvas/SmoothStretch.h"

// What the settings dialog's preview needs beside the road from a picture to
// a canvas that the conversion takes: a reduced copy of the picture, kept
// while the dialog is open, and a canvas shown as the game shows its tiles.

// Keeps an upright copy of a picture, area-averaged down to fit within
// maxWidth x maxHeight with its proportions kept (a picture that fits is kept
// as it is). Decoders that can may hand it the picture reduced to no less
// than minWidth x minHeight upright (JPEG's scaled decoding), so that a large
// photo is decoded once at a fraction of the work and the copy's memory stays
// bounded whatever its size.
class ReducedCopy final : public RowSink {
public:
    ReducedCopy(int minWidth, int minHeight, int maxWidth, int maxHeight)
        : minWidth_(minWidth), minHeight_(minHeight), maxWidth_(maxWidth), maxHeight_(maxHeight) {}
    ReducedCopy(const ReducedCopy&) = delete;
    ReducedCopy& operator=(const ReducedCopy&) = delete;
    bool Begin(int width, int height) override { return BeginTurned(width, height, Orientation()); }
    bool BeginTurned(int width, int height, Orientation orientation) override;
    bool TakesReduced(int& width, int& height) const override;
    bool Wants(int y) const override { return stretch_ && stretch_->Wants(y); }
    void PutRow(int y, const std::uint32_t* row) override;
    void Finish() override;

    // The copy, once the picture has been read; empty before.
    Image image;
    // The upright size of the picture as the decoder gave it.
    int sourceWidth = 0;
    int sourceHeight = 0;

private:
    int minWidth_, minHeight_, maxWidth_, maxHeight_;
    Image copy_;
    std::optional<SmoothStretch> stretch_;
};

// Hands an upright picture in memory to a sink row by row, as a decoder
// would, ending with Finish.
void ReplayRows(const Image& picture, RowSink& sink);

// The rows at which the tiles of a canvas `height` pixels high begin and end,
// from 0 to `height`, for a background whose tiles are `tileSize` rows high
// (the last row of tiles shorter) on a canvas `fullHeight` rows high: the
// classic background is 600 high in tiles of 256, the HD one its own height.
std::vector<int> TileRowEdges(int height, int fullHeight, int tileSize = 256);

// Turns a canvas into what the game shows of its tiles: every pixel through
// the palette, brightness and contrast of the TGA encoder, and with `flip`
// each row of tiles upside down (the game draws a flipped tile so), between
// the `edges` of TileRowEdges.
void ShowAsGame(Image& canvas, const std::vector<int>& edges, bool flip, std::uint8_t colors,
                std::uint8_t brightness, std::uint8_t contrast);
