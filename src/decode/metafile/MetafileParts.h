#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <queue>
#include <vector>

#include "core/LittleEndian.h"

// Pieces shared by the enhanced and the Windows metafile checks.
namespace metafile {

using le::U16;
using le::U32;

// True when `count` items of `unit` bytes from `offset` end at or before
// `limit`; 64-bit, so no 32-bit field can wrap it.
inline bool Fits(std::uint64_t offset, std::uint64_t count, std::uint64_t unit, std::uint64_t limit)
{
    return offset <= limit && count * unit <= limit - offset;
}

// How a bitmap's colour table is stored: RGB quads, 16-bit palette indices,
// or none (DIB_RGB_COLORS, DIB_PAL_COLORS, DIB_PAL_INDICES).
constexpr std::uint32_t kLastColourUsage = 2;

// A bitmap in a record: its header and colour table at `infoAt` within
// `infoSize` bytes and its pixels at `bitsAt` within `bitsSize` bytes, both
// inside the record. The header must be sane (a core header or an
// information header of at least 40 bytes, one plane, a usual depth and
// compression, a bounded size) and the pixels must hold `rows` rows (all of
// them when larger than the height) or, compressed, a whole RLE stream.
bool IsSoundBitmap(const std::uint8_t* record, std::uint64_t recordSize, std::uint64_t infoAt,
                   std::uint64_t infoSize, std::uint64_t bitsAt, std::uint64_t bitsSize, std::uint32_t usage,
                   std::uint32_t rows = UINT32_MAX);

// A packed bitmap, its pixels straight after the colour table, in `size` bytes.
bool IsSoundPackedBitmap(const std::uint8_t* data, std::uint64_t size, std::uint32_t usage,
                         std::uint32_t rows = UINT32_MAX);

// A region is built one rectangle at a time, each merge costing up to the
// rectangles before it.
constexpr std::uint32_t kMaxRegionRects = 16384;

// Region data (RGNDATA) in `size` bytes: a rectangle list that fits.
bool IsSoundRegionData(const std::uint8_t* data, std::uint64_t size);

enum class GdiObject : std::uint8_t { None, Pen, Brush, Font, Palette, Region, ColourSpace, Other };

// The players' object table: which slots hold a live object, and of what kind.
class ObjectTable {
public:
    explicit ObjectTable(std::size_t slots) : kinds_(slots, GdiObject::None) {}
    // False when the slot lies outside the table or is taken.
    bool Create(std::uint32_t index, GdiObject kind);
    // The lowest free slot, as the Windows metafile player picks it; false when full.
    bool CreateInFirstFree(GdiObject kind);
    // None when outside the table or free.
    GdiObject At(std::uint32_t index) const { return index < kinds_.size() ? kinds_[index] : GdiObject::None; }
    // False when nothing lives there.
    bool Delete(std::uint32_t index);
    std::size_t Slots() const { return kinds_.size(); }

private:
    std::vector<GdiObject> kinds_;
    // Freed slots, lowest first, and the lowest slot never used: the lowest
    // free slot is found without scanning a table of up to 65535 slots.
    std::priority_queue<std::uint32_t, std::vector<std::uint32_t>, std::greater<>> freed_;
    std::uint32_t fresh_ = 0;
};

// Saved device-context states; each costs the player memory, so the depth is bounded.
class SaveDepth {
public:
    bool Save() { return ++depth_ <= kMaxDepth; }
    // `level` as RestoreDC takes it: negative counts back, positive names a level.
    void Restore(std::int32_t level);

private:
    static constexpr std::uint32_t kMaxDepth = 4096;
    std::uint32_t depth_ = 0;
};

}  // namespace metafile
