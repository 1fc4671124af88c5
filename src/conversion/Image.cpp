#include "conversion/Image.h"

#include <algorithm>
#include <new>

bool NearestStretch::Begin(int width, int height)
{
    if (width <= 0 || height <= 0 || target_.width <= 0 || target_.height <= 0)
        return false;
    sourceWidth_ = width;
    sourceHeight_ = height;
    try {
        columns_.resize(static_cast<std::size_t>(target_.width));
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int x = 0; x < target_.width; ++x)
        columns_[x] = static_cast<int>(static_cast<std::int64_t>(x) * width / target_.width);
    return true;
}

int NearestStretch::SourceRow(int targetRow) const
{
    return static_cast<int>(static_cast<std::int64_t>(targetRow) * sourceHeight_ / target_.height);
}

// The least target row d with floor(d * H / D) >= y, that is ceil(y * D / H).
int NearestStretch::FirstTargetRow(int y) const
{
    const std::int64_t d = target_.height;
    return static_cast<int>((static_cast<std::int64_t>(y) * d + sourceHeight_ - 1) / sourceHeight_);
}

bool NearestStretch::Wants(int y) const
{
    if (y < 0 || y >= sourceHeight_)
        return false;
    const int first = FirstTargetRow(y);
    return first < target_.height && SourceRow(first) == y;
}

void NearestStretch::PutRow(int y, const std::uint32_t* row)
{
    if (!Wants(y))
        return;
    const int first = FirstTargetRow(y);
    std::uint32_t* out = target_.Row(first);
    for (int x = 0; x < target_.width; ++x)
        out[x] = row[columns_[x]] & 0x00FFFFFF;
    for (int d = first + 1; d < target_.height && SourceRow(d) == y; ++d)
        std::copy(out, out + target_.width, target_.Row(d));
}

bool WholeImage::Begin(int width, int height)
{
    if (width <= 0 || height <= 0)
        return false;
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
