/*
 * Judges bitmaps and region data by their own headers and tracks the object slots and save depth
 * that a metafile's records use up. Both bitmap checks work in two steps: ReadShape turns the
 * header into sizes, then HasRows holds those sizes against the pixel bytes. The bitmap and region
 * checks keep no state, while ObjectTable and SaveDepth change with each record and so depend on
 * records arriving in file order.
 */
#include "decode/metafile/MetafileParts.h"

#include <algorithm>

namespace metafile {

namespace {

// A bitmap the player expands to the display's depth: 64M pixels are 256 MB.
constexpr std::uint64_t kMaxBitmapPixels = 1u << 26;
// Bounding the sides separately also keeps the products of width, depth and rows far below 64
// bits.
constexpr std::uint32_t kMaxBitmapSide = 65535;

struct BitmapShape {
    std::uint64_t infoSize = 0;   // header, masks and colour table
    std::uint64_t rowBytes = 0;
    std::uint32_t rows = 0;
    std::uint32_t bitCount = 0;
    std::uint32_t rleSize = 0;    // nonzero for RLE4 and RLE8
};

// Fills `shape` from the header at `p`, reading no further than `available`. `shape` is complete
// only on true; a failure may leave it half filled.
bool ReadShape(const std::uint8_t* p, std::uint64_t available, std::uint32_t usage, BitmapShape& shape)
{
    if (available < 12 || usage > kLastColourUsage)
        return false;
    const std::uint32_t headerSize = U32(p);
    std::uint64_t width = 0;
    std::uint32_t colours = 0, masks = 0, entry = 0;
    if (headerSize == 12) {
        width = U16(p + 4);
        shape.rows = U16(p + 6);
        shape.bitCount = U16(p + 10);
        if (U16(p + 8) != 1 || (shape.bitCount != 1 && shape.bitCount != 4 && shape.bitCount != 8 &&
                                shape.bitCount != 24))
            return false;
        colours = shape.bitCount <= 8 ? 1u << shape.bitCount : 0;
        // Bytes per colour: RGB triples in a core header, 16-bit palette indices, or no table.
        entry = usage == 0 ? 3 : usage == 1 ? 2 : 0;
    } else {
        if (headerSize < 40 || headerSize > available)
            return false;
        const auto w = static_cast<std::int32_t>(U32(p + 4));
        const auto h = static_cast<std::int32_t>(U32(p + 8));
        // A negative height means rows stored top down. INT32_MIN is refused because it can't be
        // negated.
        if (w <= 0 || h == 0 || h == INT32_MIN)
            return false;
        width = static_cast<std::uint32_t>(w);
        shape.rows = static_cast<std::uint32_t>(h < 0 ? -h : h);
        shape.bitCount = U16(p + 14);
        const std::uint32_t compression = U32(p + 16);
        const std::uint32_t used = U32(p + 32);
        const std::uint32_t bpp = shape.bitCount;
        if (U16(p + 12) != 1 || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32))
            return false;
        switch (compression) {
        case 0: break;   // BI_RGB
        case 1:          // BI_RLE8
        case 2:          // BI_RLE4
            if (bpp != (compression == 1 ? 8u : 4u) || h < 0)
                return false;
            shape.rleSize = U32(p + 20);
            if (shape.rleSize == 0)
                return false;
            break;
        case 3:          // BI_BITFIELDS
            if (bpp != 16 && bpp != 32)
                return false;
            // Three 4-byte masks follow a 40-byte header; for longer ones nothing is added.
            if (headerSize == 40)
                masks = 3;
            break;
        default: return false;
        }
        if (bpp <= 8 ? used > 1u << bpp : used > 256)
            return false;
        // Zero means a full table at 8 bits or fewer: 256 colours at 8 bits, 1024 bytes as quads.
        colours = used ? used : bpp <= 8 ? 1u << bpp : 0;
        entry = usage == 0 ? 4 : usage == 1 ? 2 : 0;
    }
    if (width == 0 || shape.rows == 0 || width > kMaxBitmapSide || shape.rows > kMaxBitmapSide ||
        width * shape.rows > kMaxBitmapPixels)
        return false;
    shape.infoSize = std::uint64_t{headerSize} + masks * 4u + std::uint64_t{colours} * entry;
    // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, giving 151 / 32 = 4 words, or
    // 16 bytes.
    shape.rowBytes = (width * shape.bitCount + 31) / 32 * 4;
    // IsSoundPackedBitmap subtracts infoSize from its size and relies on this.
    return shape.infoSize <= available;
}

// Walks an RLE4 or RLE8 stream to its end-of-bitmap mark, every run inside.
bool IsWholeRle(const std::uint8_t* p, std::uint64_t size, std::uint32_t bitCount)
{
    std::uint64_t at = 0;
    while (at + 2 <= size) {
        const std::uint32_t count = p[at], code = p[at + 1];
        at += 2;
        if (count != 0 || code == 0)
            continue;            // a run, or the end of a line
        if (code == 1)
            return true;         // end of bitmap
        if (code == 2) {
            // May step past the end; the loop condition then stops the walk and the stream fails.
            at += 2;             // a move
            continue;
        }
        // RLE4 packs two pixels a byte: 5 literal pixels take 3 bytes, padded to 4. In RLE8 they
        // take 5, padded to 6.
        std::uint64_t literal = bitCount == 8 ? code : (code + 1) / 2;
        literal += literal & 1;  // literal runs end on a 16-bit boundary
        if (literal > size - std::min(at, size))
            return false;
        at += literal;
    }
    return false;
}

bool HasRows(const std::uint8_t* bits, std::uint64_t size, const BitmapShape& shape, std::uint32_t rows)
{
    // Compressed rows have no fixed length, so `rows` plays no part and the stream must be whole.
    if (shape.rleSize)
        return shape.rleSize <= size && IsWholeRle(bits, shape.rleSize, shape.bitCount);
    return shape.rowBytes * std::min(rows, shape.rows) <= size;
}

}  // namespace

bool IsSoundBitmap(const std::uint8_t* record, std::uint64_t recordSize, std::uint64_t infoAt,
                   std::uint64_t infoSize, std::uint64_t bitsAt, std::uint64_t bitsSize, std::uint32_t usage,
                   std::uint32_t rows)
{
    BitmapShape shape;
    // Both ranges are proved inside the record before a pointer into it is read.
    return Fits(infoAt, infoSize, 1, recordSize) && Fits(bitsAt, bitsSize, 1, recordSize) &&
           ReadShape(record + infoAt, infoSize, usage, shape) && HasRows(record + bitsAt, bitsSize, shape, rows);
}

bool IsSoundPackedBitmap(const std::uint8_t* data, std::uint64_t size, std::uint32_t usage, std::uint32_t rows)
{
    BitmapShape shape;
    return ReadShape(data, size, usage, shape) && HasRows(data + shape.infoSize, size - shape.infoSize, shape, rows);
}

bool IsSoundRegionData(const std::uint8_t* data, std::uint64_t size)
{
    if (size < 32 || U32(data) != 32 || U32(data + 4) != 1)   // RDH_RECTANGLES
        return false;
    // Three rectangles need 32 + 3 * 16 = 80 bytes.
    const std::uint32_t rects = U32(data + 8);
    return rects <= kMaxRegionRects && Fits(32, rects, 16, size);
}

bool ObjectTable::Create(std::uint32_t index, GdiObject kind)
{
    if (index >= kinds_.size() || kinds_[index] != GdiObject::None)
        return false;
    kinds_[index] = kind;
    return true;
}

bool ObjectTable::CreateInFirstFree(GdiObject kind)
{
    // Entries go stale when their slot is taken again, and are dropped here rather than at that
    // moment. Every free slot below fresh_ has an entry in freed_.
    while (!freed_.empty() && kinds_[freed_.top()] != GdiObject::None)
        freed_.pop();
    while (fresh_ < kinds_.size() && kinds_[fresh_] != GdiObject::None)
        ++fresh_;
    // With slots 0 to 2 taken and then 1 and 0 deleted, the next three objects get 0, 1 and 3. In
    // a full table the slot equals the table size and Create refuses it.
    const std::uint32_t slot = freed_.empty() ? fresh_ : std::min(freed_.top(), fresh_);
    return Create(slot, kind);
}

bool ObjectTable::Delete(std::uint32_t index)
{
    if (At(index) == GdiObject::None)
        return false;
    kinds_[index] = GdiObject::None;
    freed_.push(index);
    return true;
}

void SaveDepth::Restore(std::int32_t level)
{
    // From depth 5, level -2 leaves 3 and level 3 leaves 2. Negating in 64 bits keeps INT32_MIN
    // valid, and going back further than was saved ends at 0.
    if (level < 0)
        depth_ -= std::min(depth_, static_cast<std::uint32_t>(-static_cast<std::int64_t>(level)));
    else if (level > 0)
        depth_ = std::min(depth_, static_cast<std::uint32_t>(level) - 1);
}

}  // namespace metafile
