#pragma once
#include <cstdint>
#include <vector>

#include "decode/Image.h"

// Stretches a picture over a whole target image, nearest-neighbour, without
// keeping the aspect ratio: target pixel d takes source pixel
// floor(d * sourceLength / targetLength) on both axes of the upright
// picture. Target rows whose source row never arrives keep what they held.
//
// A stored row is one upright row or column (see Orientation), so each
// stored row that is wanted fills whole target rows, or whole target columns
// when the picture is transposed; memory stays one table of the target's
// size.
class NearestStretch final : public RowSink {
public:
    explicit NearestStretch(Image& target) : target_(target) {}
    bool Begin(int width, int height) override { return BeginTurned(width, height, Orientation()); }
    bool BeginTurned(int width, int height, Orientation orientation) override;
    bool Wants(int y) const override;
    void PutRow(int y, const std::uint32_t* row) override;
    int RowsDone() const override { return rowsDone_; }

private:
    // Stored rows make target lines: target rows, or target columns when
    // transposed. Line j takes upright line floor(j * sourceHeight_ / lines_).
    int UprightLine(int y) const { return orientation_.reverseY ? sourceHeight_ - 1 - y : y; }
    int FirstLine(int line) const;
    int SourceLine(int targetLine) const;

    Image& target_;
    Orientation orientation_;
    int sourceHeight_ = 0;
    int lines_ = 0;
    std::vector<int> along_;   // stored column of each pixel along a target line
    std::vector<bool> written_;   // target rows written, when lines are rows
    int rowsDone_ = 0;
};
