/*
 * Copies source pixels to the target by integer index mapping, one stored row at a time.
 * BeginTurned precomputes the column table along_ and the sizes that SourceLine and FirstLine
 * divide by, so it must succeed before rows are offered. Wants uses those two to tell whether a
 * row lands on the target, and PutRow writes the target lines it lands on.
 */
#include "canvas/NearestStretch.h"

#include <algorithm>
#include <new>

bool NearestStretch::BeginTurned(int width, int height, Orientation orientation)
{
    if (width <= 0 || height <= 0 || target_.width <= 0 || target_.height <= 0)
        return false;
    orientation_ = orientation;
    sourceHeight_ = height;
    rowsDone_ = 0;
    lines_ = orientation.transposed ? target_.width : target_.height;
    const int length = orientation.transposed ? target_.height : target_.width;
    try {
        along_.resize(static_cast<std::size_t>(length));
        written_.assign(orientation.transposed ? 0 : static_cast<std::size_t>(lines_), false);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // With width 10 and length 4 the table is 0, 2, 5, 7, or 9, 7, 4, 2 when reversed.
    for (int i = 0; i < length; ++i) {
        const int x = static_cast<int>(static_cast<std::int64_t>(i) * width / length);
        along_[i] = orientation.reverseX ? width - 1 - x : x;
    }
    return true;
}

int NearestStretch::SourceLine(int targetLine) const
{
    return static_cast<int>(static_cast<std::int64_t>(targetLine) * sourceHeight_ / lines_);
}

// The least target line d with floor(d * H / D) >= line, that is ceil(line * D / H).
int NearestStretch::FirstLine(int line) const
{
    const std::int64_t d = lines_;
    return static_cast<int>((static_cast<std::int64_t>(line) * d + sourceHeight_ - 1) / sourceHeight_);
}

bool NearestStretch::Wants(int y) const
{
    if (y < 0 || y >= sourceHeight_)
        return false;
    const int line = UprightLine(y);
    const int first = FirstLine(line);
    return first < lines_ && SourceLine(first) == line;
}

void NearestStretch::PutRow(int y, const std::uint32_t* row)
{
    if (!Wants(y))
        return;
    const int line = UprightLine(y);
    const int first = FirstLine(line);
    const int width = target_.width;
    if (!orientation_.transposed) {
        std::uint32_t* out = target_.Row(first);
        for (int x = 0; x < width; ++x)
            out[x] = row[along_[x]] & 0x00FFFFFF;
        written_[first] = true;
        for (int d = first + 1; d < lines_ && SourceLine(d) == line; ++d) {
            std::copy(out, out + width, target_.Row(d));
            written_[d] = true;
        }
        // Counts only the unbroken run from the top, so rows arriving bottom-up leave it at 0
        // until target row 0 is written.
        while (rowsDone_ < lines_ && written_[rowsDone_])
            ++rowsDone_;
        return;
    }
    // One stored row fills columns first to last in every target row. No target row is complete
    // until the last column arrives, and rowsDone_ is left at 0.
    int last = first;
    while (last + 1 < lines_ && SourceLine(last + 1) == line)
        ++last;
    for (int t = 0; t < target_.height; ++t) {
        std::uint32_t* out = target_.Row(t);
        std::fill(out + first, out + last + 1, row[along_[t]] & 0x00FFFFFF);
    }
}
