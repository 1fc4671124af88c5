/*
 * Prepares pictures for a view of the game's background. ReducedCopy scales incoming rows into a
 * copy that fits its limits, from BeginTurned through PutRow to Finish, which publishes the image.
 * ShowAsGame repaints a canvas from encoded TGA bytes, using band edges such as TileRowEdges
 * gives.
 */
#include "tiles/GameView.h"

#include <algorithm>
#include <cstring>

#include "tiles/TgaEncoder.h"
#include "core/LittleEndian.h"

bool ReducedCopy::BeginTurned(int width, int height, Orientation orientation)
{
    if (width <= 0 || height <= 0)
        return false;
    sourceWidth = orientation.UprightWidth(width, height);
    sourceHeight = orientation.UprightHeight(width, height);
    int keptWidth = sourceWidth;
    int keptHeight = sourceHeight;
    const std::int64_t w = sourceWidth, h = sourceHeight;
    if (keptWidth > maxWidth_ || keptHeight > maxHeight_) {
        // Compares the proportions without dividing, in 64 bits so the products fit. For 4000x1000
        // within 800x600, 2400000 > 800000, so the width becomes 800 and the height (800000 +
        // 2000) / 4000 = 200.
        if (w * maxHeight_ > h * maxWidth_) {
            keptWidth = maxWidth_;
            keptHeight = static_cast<int>(std::max<std::int64_t>(1, (h * maxWidth_ + w / 2) / w));
        } else {
            keptHeight = maxHeight_;
            keptWidth = static_cast<int>(std::max<std::int64_t>(1, (w * maxHeight_ + h / 2) / h));
        }
    }
    copy_ = Image(keptWidth, keptHeight, kWhite);
    stretch_.emplace(copy_);
    if (orientation.IsIdentity())
        return stretch_->Begin(width, height);
    return stretch_->BeginTurned(width, height, orientation);
}

bool ReducedCopy::TakesReduced(int& width, int& height) const
{
    width = minWidth_;
    height = minHeight_;
    return true;
}

void ReducedCopy::PutRow(int y, const std::uint32_t* row)
{
    if (stretch_)
        stretch_->PutRow(y, row);
}

void ReducedCopy::Finish()
{
    if (!stretch_)
        return;
    stretch_->Finish();
    // The copy may move only after the stretch, which was set up on it, has finished.
    image = std::move(copy_);
    stretch_.reset();
}

void ReplayRows(const Image& picture, RowSink& sink)
{
    if (!sink.Begin(picture.width, picture.height))
        return;
    for (int y = 0; y < picture.height; ++y)
        if (sink.Wants(y))
            sink.PutRow(y, picture.Row(y));
    sink.Finish();
}

std::vector<int> TileRowEdges(int height, int fullHeight, int tileSize)
{
    std::vector<int> edges{0};
    if (fullHeight <= 0 || tileSize <= 0)
        return {0, height};
    // Scales each tile boundary to the shown height: 300 rows for a full 600 with tiles of 256
    // give 0, 128, 256, 300.
    for (int top = tileSize; top < fullHeight; top += tileSize)
        edges.push_back(static_cast<int>(static_cast<std::int64_t>(top) * height / fullHeight));
    edges.push_back(height);
    return edges;
}

void ShowAsGame(Image& canvas, const std::vector<int>& edges, bool flip, std::uint8_t colors,
                std::uint8_t brightness, std::uint8_t contrast)
{
    if (canvas.width <= 0 || canvas.height <= 0)
        return;
    // The encoder's own bytes, bottom row first, make the palette's pixels.
    const std::vector<std::uint8_t> tga =
        EncodeTgaTile(canvas.pixels.data(), canvas.width, canvas.height, false, colors, brightness, contrast);
    // The pixels follow the 18-byte TGA header, as blue, green, red.
    const std::uint8_t* stored = tga.data() + 18;
    for (int y = 0; y < canvas.height; ++y) {
        const std::uint8_t* p = stored + static_cast<std::size_t>(canvas.height - 1 - y) * canvas.width * 3;
        std::uint32_t* row = canvas.Row(y);
        for (int x = 0; x < canvas.width; ++x, p += 3)
            row[x] = PackRgb(p[2], p[1], p[0]);
    }
    if (!flip)
        return;
    // Each band is mirrored on its own: with edges 0 and 128, row 0 swaps with 127. An odd band's
    // middle row stays.
    for (std::size_t i = 0; i + 1 < edges.size(); ++i)
        for (int a = edges[i], b = edges[i + 1] - 1; a < b; ++a, --b)
            std::swap_ranges(canvas.Row(a), canvas.Row(a) + canvas.width, canvas.Row(b));
}
