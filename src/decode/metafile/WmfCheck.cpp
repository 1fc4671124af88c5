// The Windows metafile check: record layouts as the format defines them,
// read the way the platform's player reads them. Objects have no index in
// their creating record; each takes the lowest free slot of the table.
#include "decode/metafile/MetafileCheck.h"
#include "decode/metafile/MetafileParts.h"

namespace {

using metafile::Fits;
using metafile::GdiObject;
using metafile::U16;
using metafile::U32;

enum : std::uint32_t {
    kMetaEof = 0x0000, kMetaSaveDc = 0x001E, kMetaSetPalEntries = 0x0037, kMetaCreatePalette = 0x00F7,
    kMetaCreateBrush = 0x00F8, kMetaRestoreDc = 0x0127, kMetaInvertRegion = 0x012A, kMetaPaintRegion = 0x012B,
    kMetaSelectClipRegion = 0x012C, kMetaSelectObject = 0x012D, kMetaResizePalette = 0x0139,
    kMetaDibCreatePatternBrush = 0x0142, kMetaDeleteObject = 0x01F0, kMetaCreatePatternBrush = 0x01F9,
    kMetaFillRegion = 0x0228, kMetaSelectPalette = 0x0234, kMetaCreatePenIndirect = 0x02FA,
    kMetaCreateFontIndirect = 0x02FB, kMetaCreateBrushIndirect = 0x02FC, kMetaCreateBitmapIndirect = 0x02FD,
    kMetaPolygon = 0x0324, kMetaPolyline = 0x0325, kMetaFrameRegion = 0x0429, kMetaAnimatePalette = 0x0436,
    kMetaTextOut = 0x0521, kMetaPolyPolygon = 0x0538, kMetaExtFloodFill = 0x0548, kMetaEscape = 0x0626,
    kMetaDrawText = 0x062F, kMetaCreateBitmap = 0x06FE, kMetaCreateRegion = 0x06FF, kMetaBitBlt = 0x0922,
    kMetaDibBitBlt = 0x0940, kMetaExtTextOut = 0x0A32, kMetaStretchBlt = 0x0B23, kMetaDibStretchBlt = 0x0B41,
    kMetaSetDibToDev = 0x0D33, kMetaStretchDib = 0x0F43,
};

constexpr std::uint32_t kHeaderBytes = 18;
constexpr std::uint32_t kMaxPaletteEntries = 1024;
constexpr std::uint32_t kEtoOpaque = 2, kEtoClipped = 4;
constexpr std::uint32_t kSetAbortProc = 9, kMfComment = 15;
constexpr std::uint32_t kEmfInWmfMagic = 0x43464D57;   // "WMFC"
constexpr std::uint32_t kEmfInWmfHeader = 34;

// The parameter words each record type the players read needs at least.
std::uint32_t FixedWords(std::uint32_t function)
{
    switch (function) {
    case kMetaSelectPalette: case kMetaPolygon: case kMetaPolyline: case kMetaTextOut: case kMetaPolyPolygon:
    case kMetaRestoreDc: case kMetaResizePalette: case kMetaDeleteObject:
        return 1;
    case kMetaSetPalEntries: case kMetaAnimatePalette: case kMetaCreatePalette: case kMetaDibCreatePatternBrush:
    case kMetaEscape:
        return 2;
    case kMetaCreateBrushIndirect: case kMetaExtTextOut: return 4;
    case kMetaCreatePenIndirect: return 5;
    case kMetaCreateFontIndirect: case kMetaSetDibToDev: case kMetaDibBitBlt: return 9;
    case kMetaDibStretchBlt: return 10;
    case kMetaStretchDib: case kMetaCreateRegion: return 11;
    case kMetaExtFloodFill: return 5;
    // Records of fixed fields only, as many words as their type's high byte says.
    case kMetaInvertRegion: case kMetaPaintRegion: case kMetaSelectClipRegion: case kMetaSelectObject:
    case kMetaFillRegion: case kMetaFrameRegion:
    case 0x0102: case 0x0103: case 0x0104: case 0x0105: case 0x0106: case 0x0107: case 0x0108: case 0x012E:
    case 0x0149: case 0x0201: case 0x0209: case 0x020A: case 0x020B: case 0x020C: case 0x020D: case 0x020E:
    case 0x020F: case 0x0211: case 0x0213: case 0x0214: case 0x0220: case 0x0231: case 0x0410: case 0x0412:
    case 0x0415: case 0x0416: case 0x0418: case 0x0419: case 0x041B: case 0x041F: case 0x061C: case 0x061D:
    case 0x0817: case 0x081A: case 0x0830:
        return function >> 8;
    default: return 0;
    }
}

class Records {
public:
    Records(std::uint32_t objects, std::uint64_t length) : objects_(objects), length_(length) {}

    // `p` points at the record's parameters, `words` of them, `at` bytes into the file.
    bool Check(std::uint32_t function, const std::uint8_t* p, std::uint64_t words, std::uint64_t at)
    {
        p_ = p;
        words_ = words;
        at_ = at;
        return words >= FixedWords(function) && CheckFields(function);
    }

private:
    std::uint32_t W(std::uint64_t i) const { return U16(p_ + 2 * i); }
    bool Live(std::uint64_t i) const { return objects_.At(W(i)) != GdiObject::None; }
    bool Create(GdiObject kind) { return objects_.CreateInFirstFree(kind); }

    // A packed bitmap from word `first` to the record's end. The player finds
    // the pixels after a colour table of 16-bit entries unless the usage is
    // RGB, so any other usage is checked as that.
    bool Bitmap(std::uint64_t first, std::uint32_t usage, std::uint32_t rows = UINT32_MAX) const
    {
        return first < words_ && usage <= metafile::kLastColourUsage &&
               metafile::IsSoundPackedBitmap(p_ + 2 * first, 2 * (words_ - first), usage ? 1 : 0, rows);
    }

    bool Points(std::uint64_t first, std::uint64_t count) const { return first + 2 * count <= words_; }

    // Bands of x pairs, each "count, top, bottom, x..., count".
    bool Region() const
    {
        std::uint64_t at = 11, pairs = 0;
        for (std::uint32_t band = 0, bands = W(5); band < bands; ++band) {
            if (at >= words_)
                return false;
            const std::uint32_t xs = W(at);
            const std::uint64_t last = at + xs + 3;
            pairs += xs / 2;
            if (xs % 2 || last >= words_ || W(last) != xs || pairs > metafile::kMaxRegionRects)
                return false;
            at = last + 1;
        }
        return true;
    }

    bool Escape() const
    {
        const std::uint32_t function = W(0), bytes = W(1);
        if (function == kSetAbortProc || 2 + (std::uint64_t{bytes} + 1) / 2 > words_)
            return false;
        const std::uint8_t* d = p_ + 4;
        if (function != kMfComment || bytes < 4 || U32(d) != kEmfInWmfMagic)
            return true;
        // A piece of an enhanced metafile kept inside this one; the player
        // gathers the pieces into one buffer of the size they claim.
        return bytes >= kEmfInWmfHeader && Fits(kEmfInWmfHeader, U32(d + 22), 1, bytes) &&
               U32(d + 30) <= length_ && U32(d + 26) <= U32(d + 30);
    }

    bool CheckFields(std::uint32_t function)
    {
        switch (function) {
        // Bitmaps of the display they were made on, and objects the players
        // disagree on whether to count in the table.
        case kMetaBitBlt: case kMetaStretchBlt: case kMetaCreatePatternBrush: case kMetaCreateBrush:
        case kMetaCreateBitmapIndirect: case kMetaCreateBitmap: case kMetaDrawText:
            return false;
        case kMetaSaveDc: return saves_.Save();
        case kMetaRestoreDc: saves_.Restore(static_cast<std::int16_t>(W(0))); return true;
        case kMetaSelectObject: return Live(0) && objects_.At(W(0)) != GdiObject::Palette;
        case kMetaSelectPalette: return objects_.At(W(0)) == GdiObject::Palette;
        case kMetaSelectClipRegion: return W(0) < objects_.Slots() && (W(0) == 0 || objects_.At(W(0)) == GdiObject::Region);
        case kMetaDeleteObject: return objects_.Delete(W(0));
        case kMetaFillRegion: return Live(0) && Live(1);
        case kMetaFrameRegion: return Live(2) && Live(3);
        case kMetaInvertRegion: case kMetaPaintRegion: return Live(0);
        case kMetaCreatePenIndirect: return Create(GdiObject::Pen);
        case kMetaCreateBrushIndirect: return Create(GdiObject::Brush);
        // The player copies a whole 32-byte face name, which may run on into the next record.
        case kMetaCreateFontIndirect: return at_ + 6 + 18 + 32 <= length_ && Create(GdiObject::Font);
        case kMetaCreatePalette: return Points(2, W(1)) && Create(GdiObject::Palette);
        case kMetaSetPalEntries: case kMetaAnimatePalette: return Points(2, W(1));
        case kMetaResizePalette: return W(0) <= kMaxPaletteEntries;
        case kMetaDibCreatePatternBrush: return Bitmap(2, W(1)) && Create(GdiObject::Brush);
        case kMetaCreateRegion: return Region() && Create(GdiObject::Region);
        case kMetaPolygon: case kMetaPolyline: return Points(1, W(0));
        case kMetaPolyPolygon: {
            const std::uint32_t polys = W(0);
            if (1 + std::uint64_t{polys} > words_)
                return false;
            std::uint64_t points = 0;
            for (std::uint32_t i = 0; i < polys; ++i) {
                if (W(1 + i) > 0x7FFF)
                    return false;
                points += W(1 + i);
            }
            return Points(1 + polys, points);
        }
        case kMetaTextOut: return W(0) <= 0x7FFF && 1 + (W(0) + 1) / 2 + 2 <= words_;
        case kMetaExtTextOut: {
            const std::uint32_t chars = W(2), rect = W(3) & (kEtoOpaque | kEtoClipped) ? 4 : 0;
            return chars <= 0x7FFF && 4 + rect + (chars + 1) / 2 <= words_;
        }
        case kMetaEscape: return Escape();
        case kMetaSetDibToDev: return Bitmap(9, W(0), W(1));
        case kMetaStretchDib: return Bitmap(11, W(2));
        case kMetaDibStretchBlt: return Bitmap(10, 0);
        // Without a bitmap the record is a pattern fill of exactly nine words.
        case kMetaDibBitBlt: return words_ == 9 || Bitmap(8, 0);
        default: return true;
        }
    }

    metafile::ObjectTable objects_;
    metafile::SaveDepth saves_;
    std::uint64_t length_;
    const std::uint8_t* p_ = nullptr;
    std::uint64_t words_ = 0;
    std::uint64_t at_ = 0;
};

}  // namespace

std::size_t CheckWindowsMetafile(const std::uint8_t* data, std::size_t size)
{
    if (!data || size < kHeaderBytes + 6)
        return 0;
    const std::uint32_t type = U16(data), version = U16(data + 4), maxRecord = U32(data + 12);
    const std::uint64_t length = std::uint64_t{U32(data + 6)} * 2;
    if ((type != 1 && type != 2) || U16(data + 2) != kHeaderBytes / 2 || (version != 0x100 && version != 0x300) ||
        length > size || length < kHeaderBytes + 6)
        return 0;
    Records checker(U16(data + 10), length);
    for (std::uint64_t at = kHeaderBytes; at < length;) {
        if (length - at < 6)
            return 0;
        const std::uint64_t words = U32(data + at);
        const std::uint32_t function = U16(data + at + 4);
        if (words < 3 || words > maxRecord || words * 2 > length - at ||
            !checker.Check(function, data + at + 6, words - 3, at))
            return 0;
        at += words * 2;
        if (function == kMetaEof)
            return at == length ? static_cast<std::size_t>(length) : 0;
    }
    return 0;
}
