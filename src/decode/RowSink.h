#pragma once
#include <cstdint>

#include "decode/Orientation.h"

// Takes the rows of a picture as a decoder produces them: in any order, each
// at most once, every row as wide as the picture. Decoders convert only the
// rows a sink wants, so a sink that samples keeps memory independent of the
// picture's size.
class RowSink {
public:
    // Called once before any row; false refuses the size.
    virtual bool Begin(int width, int height) = 0;
    // Called in place of Begin for a picture stored turned or mirrored (never
    // with the identity): the rows still come as stored, and `orientation`
    // says how they make the upright picture. A sink that cannot turn
    // pictures takes it as stored.
    virtual bool BeginTurned(int width, int height, Orientation orientation)
    {
        static_cast<void>(orientation);
        return Begin(width, height);
    }
    // Whether the sink takes the picture reduced as well, as long as its
    // upright size stays at least `width` x `height`: a decoder that can
    // produce it smaller for less work (JPEG's scaled decoding) may then do
    // so. Asked before Begin; a sink that must have every pixel says no.
    virtual bool TakesReduced(int& width, int& height) const
    {
        width = height = 0;
        return false;
    }
    // Whether the rows draw more than one canvas, so that a decoder that can
    // produce them faster for more memory (JPEG's bands at full size, which
    // hold the whole file) had better do so.
    virtual bool DrawsSeveral() const noexcept { return false; }
    virtual bool Wants(int y) const = 0;
    virtual void PutRow(int y, const std::uint32_t* row) = 0;
    // How many rows of the sink's target, from the top, are finished for
    // good: no later row changes them, so they may be used while the rest
    // of the picture is still coming. A sink that draws no target, or one
    // whose rows all wait for the last stored row, says 0.
    virtual int RowsDone() const { return 0; }
    // Called once after the last row when the decoding ran to its end, so
    // that a sink which gathers rows can write what they make.
    virtual void Finish() {}

protected:
    ~RowSink() = default;
};
