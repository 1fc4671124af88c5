/*
 * Stores decoded rows as a picture or passes them to two sinks. WholeImage allocates in Begin;
 * before that its height is 0, so PutRow drops every row.
 */
#include "decode/Image.h"

#include <algorithm>
#include <new>

bool WholeImage::Begin(int width, int height)
{
    if (width <= 0 || height <= 0)
        return false;
    // Dividing avoids overflow in the product: with a limit of 100 and height 30, width 3 passes
    // and 4 is refused.
    if (static_cast<std::size_t>(width) > maxPixels_ / static_cast<std::size_t>(height))
        return false;
    try {
        image = Image(width, height, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void WholeImage::PutRow(int y, const std::uint32_t* row)
{
    if (!Wants(y))
        return;
    std::uint32_t* out = image.Row(y);
    for (int x = 0; x < image.width; ++x)
        out[x] = row[x] & 0x00FFFFFF;
}

bool RowTee::Begin(int width, int height) { return first_.Begin(width, height) && second_.Begin(width, height); }

bool RowTee::BeginTurned(int width, int height, Orientation orientation)
{
    return first_.BeginTurned(width, height, orientation) && second_.BeginTurned(width, height, orientation);
}

bool RowTee::TakesReduced(int& width, int& height) const
{
    int firstWidth = 0, firstHeight = 0, secondWidth = 0, secondHeight = 0;
    if (!first_.TakesReduced(firstWidth, firstHeight) || !second_.TakesReduced(secondWidth, secondHeight)) {
        width = height = 0;
        return false;
    }
    // Each side's maximum covers both sinks: 800x200 and 300x600 give 800x600.
    width = std::max(firstWidth, secondWidth);
    height = std::max(firstHeight, secondHeight);
    return true;
}

void RowTee::PutRow(int y, const std::uint32_t* row)
{
    // The tee wants a row when either sink does, so each is asked again.
    if (first_.Wants(y))
        first_.PutRow(y, row);
    if (second_.Wants(y))
        second_.PutRow(y, row);
}

void RowTee::Finish()
{
    first_.Finish();
    second_.Finish();
}
