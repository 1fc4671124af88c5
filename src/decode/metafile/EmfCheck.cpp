// The enhanced metafile check: record layouts as the format defines them,
// read the way the platform's player reads them.
#include <algorithm>

#include "decode/metafile/MetafileCheck.h"
#include "decode/metafile/MetafileParts.h"

namespace {

using metafile::Fits;
using metafile::GdiObject;
using metafile::U16;
using metafile::U32;

// These values are the type field as stored in the file, so they are compared directly with what
// U32 reads and can't be renumbered. Numbers missing from the list, such as 60 and 69, reach the
// default cases of FixedSize and CheckFields.
enum : std::uint32_t {
    kEmrHeader = 1, kEmrPolyBezier = 2, kEmrPolygon = 3, kEmrPolyline = 4, kEmrPolyBezierTo = 5,
    kEmrPolylineTo = 6, kEmrPolyPolyline = 7, kEmrPolyPolygon = 8, kEmrSetWindowExtEx = 9,
    kEmrSetWindowOrgEx = 10, kEmrSetViewportExtEx = 11, kEmrSetViewportOrgEx = 12, kEmrSetBrushOrgEx = 13, kEmrEof = 14, kEmrSetPixelV = 15, kEmrSetMapperFlags = 16, kEmrSetMapMode = 17,
    kEmrSetBkMode = 18, kEmrSetPolyFillMode = 19, kEmrSetRop2 = 20, kEmrSetStretchBltMode = 21, kEmrSetTextAlign = 22,
    kEmrSetColorAdjustment = 23, kEmrSetTextColor = 24, kEmrSetBkColor = 25, kEmrOffsetClipRgn = 26,
    kEmrMoveToEx = 27, kEmrSetMetaRgn = 28, kEmrExcludeClipRect = 29, kEmrIntersectClipRect = 30,
    kEmrScaleViewportExtEx = 31, kEmrScaleWindowExtEx = 32,
    kEmrSaveDc = 33, kEmrRestoreDc = 34, kEmrSetWorldTransform = 35, kEmrModifyWorldTransform = 36,
    kEmrSelectObject = 37, kEmrCreatePen = 38, kEmrCreateBrushIndirect = 39, kEmrDeleteObject = 40,
    kEmrAngleArc = 41, kEmrEllipse = 42, kEmrRectangle = 43, kEmrRoundRect = 44, kEmrArc = 45, kEmrChord = 46,
    kEmrPie = 47, kEmrSelectPalette = 48, kEmrCreatePalette = 49, kEmrSetPaletteEntries = 50,
    kEmrResizePalette = 51, kEmrRealizePalette = 52, kEmrExtFloodFill = 53, kEmrLineTo = 54, kEmrArcTo = 55,
    kEmrPolyDraw = 56, kEmrSetArcDirection = 57, kEmrSetMiterLimit = 58, kEmrBeginPath = 59,
    kEmrCloseFigure = 61, kEmrFillPath = 62, kEmrStrokeAndFillPath = 63, kEmrStrokePath = 64, kEmrFlattenPath = 65, kEmrWidenPath = 66,
    kEmrSelectClipPath = 67, kEmrAbortPath = 68, kEmrGdiComment = 70, kEmrFillRgn = 71, kEmrFrameRgn = 72,
    kEmrInvertRgn = 73, kEmrPaintRgn = 74, kEmrExtSelectClipRgn = 75, kEmrBitBlt = 76, kEmrStretchBlt = 77,
    kEmrMaskBlt = 78, kEmrPlgBlt = 79, kEmrSetDiBitsToDevice = 80, kEmrStretchDiBits = 81,
    kEmrExtCreateFontIndirectW = 82, kEmrExtTextOutA = 83, kEmrExtTextOutW = 84, kEmrPolyBezier16 = 85,
    kEmrPolygon16 = 86, kEmrPolyline16 = 87, kEmrPolyBezierTo16 = 88, kEmrPolylineTo16 = 89, kEmrPolyPolyline16 = 90, kEmrPolyPolygon16 = 91, kEmrPolyDraw16 = 92,
    kEmrCreateMonoBrush = 93, kEmrCreateDibPatternBrushPt = 94, kEmrExtCreatePen = 95, kEmrPolyTextOutA = 96,
    kEmrPolyTextOutW = 97, kEmrSetIcmMode = 98, kEmrCreateColorSpace = 99, kEmrSetColorSpace = 100,
    kEmrDeleteColorSpace = 101, kEmrGlsRecord = 102, kEmrGlsBoundedRecord = 103, kEmrPixelFormat = 104,
    kEmrDrawEscape = 105, kEmrExtEscape = 106, kEmrSmallTextOut = 108, kEmrForceUfiMapping = 109,
    kEmrNamedEscape = 110, kEmrColorCorrectPalette = 111, kEmrSetIcmProfileA = 112, kEmrSetIcmProfileW = 113,
    kEmrAlphaBlend = 114, kEmrSetLayout = 115, kEmrTransparentBlt = 116, kEmrGradientFill = 118,
    kEmrSetLinkedUfis = 119, kEmrSetTextJustification = 120, kEmrColorMatchToTargetW = 121,
    kEmrCreateColorSpaceW = 122,
};

// Stored low byte first: the file bytes 20 45 4D 46 read back as this number.
constexpr std::uint32_t kEnhMetaSignature = 0x464D4520;   // " EMF"
// The entry function reads header fields up to offset 88 before it knows the header's own size, so
// this many bytes must exist first.
constexpr std::uint32_t kHeaderSize = 88;
// An index with this bit set names one of the system's built-in objects, which have no slot in the
// object table.
constexpr std::uint32_t kStockObject = 0x80000000;
constexpr std::uint32_t kMaxPaletteEntries = 1024;
constexpr std::uint32_t kEtoGlyphIndex = 0x10, kEtoNoRect = 0x100, kEtoSmallChars = 0x200, kEtoPdy = 0x2000;

// The fixed part of each record type the players read; 0 for types without
// fields of their own and for types they skip.
std::uint32_t FixedSize(std::uint32_t type)
{
    // Sizes include the 8 bytes of type and size that open a record. CheckFields reads fixed
    // offsets without testing them, so a type's entry must cover the last field its case reads:
    // PolyPoints reads the count at 28, hence 32 for the four types that use it. Raise the entry
    // when a case starts to read further.
    switch (type) {
    case kEmrPolyBezier: case kEmrPolygon: case kEmrPolyline: case kEmrPolyBezierTo: case kEmrPolylineTo:
    case kEmrPolyDraw: case kEmrPolyDraw16: case kEmrAngleArc: case kEmrCreatePen:
        return 28;
    case kEmrPolyBezier16: case kEmrPolygon16: case kEmrPolyline16: case kEmrPolyBezierTo16:
    case kEmrPolylineTo16:
        return 28;
    case kEmrPolyPolyline: case kEmrPolyPolygon: case kEmrPolyPolyline16: case kEmrPolyPolygon16:
    case kEmrSetColorAdjustment: case kEmrSetWorldTransform: case kEmrRoundRect: case kEmrFillRgn:
    case kEmrCreateMonoBrush: case kEmrCreateDibPatternBrushPt:
        return 32;
    case kEmrSetWindowExtEx: case kEmrSetWindowOrgEx: case kEmrSetViewportExtEx: case kEmrSetViewportOrgEx:
    case kEmrSetBrushOrgEx: case kEmrOffsetClipRgn: case kEmrMoveToEx:
    case kEmrLineTo: case kEmrCreatePalette: case kEmrResizePalette: case kEmrExtSelectClipRgn:
    case kEmrForceUfiMapping: case kEmrSetTextJustification: case kEmrDrawEscape: case kEmrExtEscape:
        return 16;
    case kEmrEof: case kEmrSetPixelV: case kEmrSetPaletteEntries: case kEmrNamedEscape: case kEmrSetIcmProfileA:
    case kEmrSetIcmProfileW: case kEmrSetLinkedUfis:
        return 20;
    case kEmrSetMapperFlags: case kEmrSetMapMode: case kEmrSetBkMode: case kEmrSetPolyFillMode: case kEmrSetRop2:
    case kEmrSetStretchBltMode: case kEmrSetTextAlign:
    case kEmrSetTextColor: case kEmrSetBkColor: case kEmrRestoreDc: case kEmrSelectObject: case kEmrDeleteObject:
    case kEmrSelectPalette: case kEmrSetArcDirection: case kEmrSetMiterLimit: case kEmrSelectClipPath:
    case kEmrGdiComment: case kEmrSetIcmMode: case kEmrSetColorSpace: case kEmrDeleteColorSpace:
    case kEmrGlsRecord: case kEmrSetLayout:
        return 12;
    case kEmrExcludeClipRect: case kEmrIntersectClipRect: case kEmrScaleViewportExtEx: case kEmrScaleWindowExtEx:
    case kEmrCreateBrushIndirect: case kEmrEllipse: case kEmrRectangle: case kEmrExtFloodFill: case kEmrFillPath:
    case kEmrStrokeAndFillPath: case kEmrStrokePath: case kEmrColorCorrectPalette: case kEmrColorMatchToTargetW:
        return 24;
    case kEmrModifyWorldTransform: case kEmrSmallTextOut: case kEmrGradientFill:
        return 36;
    case kEmrArc: case kEmrChord: case kEmrPie: case kEmrArcTo: case kEmrFrameRgn: case kEmrPolyTextOutA:
    case kEmrPolyTextOutW:
        return 40;
    case kEmrInvertRgn: case kEmrPaintRgn: case kEmrGlsBoundedRecord:
        return 28;
    case kEmrPixelFormat: return 48;
    case kEmrExtCreatePen: return 52;
    case kEmrSetDiBitsToDevice: case kEmrExtTextOutA: case kEmrExtTextOutW: return 76;
    case kEmrStretchDiBits: return 80;
    case kEmrBitBlt: return 100;
    case kEmrExtCreateFontIndirectW: return 104;
    case kEmrStretchBlt: case kEmrAlphaBlend: case kEmrTransparentBlt: return 108;
    case kEmrMaskBlt: return 128;
    case kEmrPlgBlt: return 140;
    case kEmrCreateColorSpace: return 340;
    case kEmrCreateColorSpaceW: return 608;
    default: return 0;
    }
}

// A public comment's inner offsets and counts, inside its `size` bytes.
bool IsSoundComment(const std::uint8_t* d, std::uint32_t size)
{
    // Other comments are private data that are not interpreted here. The size test comes first
    // because a comment may hold fewer than the 8 bytes read for the identifier and kind.
    if (size < 8 || U32(d) != 0x43494447)   // "GDIC"
        return true;
    switch (U32(d + 4)) {
    case 0x80000001:                        // an embedded Windows metafile
        // The length at 20 counts the bytes from 24 on; a comment of 100 bytes can hold a metafile
        // of at most 76.
        return size >= 24 && Fits(24, U32(d + 20), 1, size);
    case 0x00000002:                        // the start of a group, with a description
        return size >= 28 && Fits(28, U32(d + 24), 2, size);
    case 0x40000004: {                      // the same picture in several formats
        // This bounds the loop below as well as the table: with 16 bytes per entry, a huge count
        // fails here instead of being walked.
        if (size < 28 || !Fits(28, U32(d + 24), 16, size))
            return false;
        for (std::uint32_t i = 0, n = U32(d + 24); i < n; ++i) {
            const std::uint8_t* format = d + 28 + 16 * i;
            // Offsets count from the start of the comment data, the identifier included, so they
            // are held against the same `size`.
            if (!Fits(U32(format + 12), U32(format + 8), 1, size))
                return false;
        }
        return true;
    }
    default: return true;
    }
}

// Carries the state that outlives a single record, the live objects and the save depth, across the
// whole file. Records must be passed to Check in file order and once apiece, since a creation,
// deletion, save or restore changes how later ones are judged.
class Records {
public:
    // The table has as many slots as the header claims, so an index at or past `handles` can be
    // neither created nor used.
    explicit Records(std::uint32_t handles) : objects_(handles)
    {
        objects_.Create(0, GdiObject::Other);   // slot 0 is the metafile itself
    }

    // `p` must have `size` readable bytes, at least 8; the caller's framing test ensures it. The
    // helpers below work on the record stored here.
    bool Check(const std::uint8_t* p, std::uint32_t size)
    {
        p_ = p;
        size_ = size;
        const std::uint32_t type = U32(p);
        // The size test must come first, as it is what makes the fixed offsets in CheckFields
        // readable.
        return size >= FixedSize(type) && CheckFields(type);
    }

private:
    // No bounds test: the offset must lie within the type's FixedSize or in a part already passed
    // through Fits.
    std::uint32_t At(std::uint32_t offset) const { return U32(p_ + offset); }

    // Fails for a slot still in use, so a file must delete an object before reusing its index.
    // Callers put this last in their conditions, after the record's own data have passed.
    bool Create(std::uint32_t indexAt, GdiObject kind) { return objects_.Create(At(indexAt), kind); }

    // GdiObject::None as `kind` means an object of whatever kind, except the metafile's own slot
    // 0. The kind of a stock object is not looked at: `stockAllowed` alone decides, and callers
    // that alter or delete the object pass false.
    bool Uses(std::uint32_t indexAt, GdiObject kind, bool stockAllowed = true) const
    {
        const std::uint32_t index = At(indexAt);
        if (index & kStockObject)
            return stockAllowed;
        const GdiObject found = objects_.At(index);
        return kind == GdiObject::None ? found != GdiObject::None && found != GdiObject::Other : found == kind;
    }

    // Four consecutive fields: header offset and size, pixels offset and size.
    bool Bitmap(std::uint32_t fieldsAt, std::uint32_t usage, std::uint32_t rows = UINT32_MAX) const
    {
        // Neither part may overlap the record's fixed fields. In a StretchDIBits record, whose
        // fixed part is 80 bytes, a header offset of 76 fails although it lies inside the record.
        const std::uint32_t fixed = FixedSize(At(0));
        const std::uint32_t infoAt = At(fieldsAt), bitsAt = At(fieldsAt + 8);
        return infoAt >= fixed && bitsAt >= fixed &&
               metafile::IsSoundBitmap(p_, size_, infoAt, At(fieldsAt + 4), bitsAt, At(fieldsAt + 12), usage, rows);
    }

    // A bitmap the record may leave out (a pattern fill in place of a copy).
    bool OptionalBitmap(std::uint32_t fieldsAt, std::uint32_t usage) const
    {
        // Left out means that header offset and size are both zero; if just one is, the bitmap is
        // checked and has to hold up.
        return (At(fieldsAt) == 0 && At(fieldsAt + 4) == 0) || Bitmap(fieldsAt, usage);
    }

    // Expects the items straight after their count. Five points of 8 bytes counted at 24 start at
    // 28 and need a record of at least 68 bytes.
    bool Points(std::uint32_t countAt, std::uint32_t unit) const { return Fits(countAt + 4, At(countAt), unit, size_); }

    // Polygon counts, then points; the counts add up to the points.
    bool PolyPoints(std::uint32_t unit) const
    {
        // Two polygons of 3 and 4 points, 8 bytes a point: the counts fill 32 to 40, the 7 points
        // 40 to 96, and 3 + 4 matches the total of 7.
        const std::uint32_t polys = At(24), points = At(28);
        if (!Fits(32, polys, 4, size_) || !Fits(32 + std::uint64_t{polys} * 4, points, unit, size_))
            return false;
        // The sum is 64-bit so that large counts can't wrap round to the claimed total. The Fits
        // above has already put the counts inside the record.
        std::uint64_t sum = 0;
        for (std::uint32_t i = 0; i < polys; ++i)
            sum += At(32 + 4 * i);
        return sum == points;
    }

    // An EMRTEXT at `at`: its string and, when it has one, its spacing array.
    bool Text(std::uint32_t at, bool wide, bool dxAlways) const
    {
        // String and spacing offsets count from the start of the record, not from `at`, so several
        // texts can share one record.
        const std::uint32_t chars = At(at + 8), options = At(at + 16), dx = At(at + 36);
        // Glyph indices take two bytes even in the ANSI records. With kEtoPdy each character has a
        // pair of distances: 10 wide characters then need 20 bytes of string and 80 of spacing.
        const std::uint32_t unit = wide || (options & kEtoGlyphIndex) ? 2 : 1;
        return Fits(At(at + 12), chars, unit, size_) &&
               ((dx == 0 && !dxAlways) || Fits(dx, chars, options & kEtoPdy ? 8 : 4, size_));
    }

    bool Region(std::uint32_t sizeAt, std::uint32_t dataAt) const
    {
        // Fits has to pass first, because IsSoundRegionData reads through the pointer for as many
        // bytes as the size field claims.
        return Fits(dataAt, At(sizeAt), 1, size_) && metafile::IsSoundRegionData(p_ + dataAt, At(sizeAt));
    }

    // Vertices come first, then the shapes as lists of vertex indices: three for a triangle (mode
    // 2), two for a rectangle (modes 0 and 1).
    bool Gradient() const
    {
        const std::uint32_t vertices = At(24), shapes = At(28), mode = At(32);
        if (mode > 2)
            return false;
        const std::uint32_t corners = mode == 2 ? 3 : 2;
        // With 4 vertices the indices start at 36 + 64 = 100; two triangles take 24 bytes more, so
        // the record needs 124.
        const std::uint64_t shapesAt = 36 + std::uint64_t{vertices} * 16;
        if (!Fits(36, vertices, 16, size_) || !Fits(shapesAt, shapes, corners * 4, size_))
            return false;
        // An index past the vertices would make the player read outside the array. With no
        // vertices, a single shape is enough to fail.
        for (std::uint64_t i = 0; i < std::uint64_t{shapes} * corners; ++i)
            if (U32(p_ + shapesAt + 4 * i) >= vertices)
                return false;
        return true;
    }

    // Runs after FixedSize has passed, and may change objects_ and saves_. A type without a case
    // here passes on its size alone.
    bool CheckFields(std::uint32_t type)
    {
        switch (type) {
        case kEmrHeader: return false;   // only first
        case kEmrPolyBezier: case kEmrPolygon: case kEmrPolyline: case kEmrPolyBezierTo: case kEmrPolylineTo:
            return Points(24, 8);
        case kEmrPolyBezier16: case kEmrPolygon16: case kEmrPolyline16: case kEmrPolyBezierTo16:
        case kEmrPolylineTo16:
            return Points(24, 4);
        case kEmrPolyPolyline: case kEmrPolyPolygon: return PolyPoints(8);
        case kEmrPolyPolyline16: case kEmrPolyPolygon16: return PolyPoints(4);
        // The extra byte is the drawing type kept for each point in an array after the points.
        case kEmrPolyDraw: return Points(24, 8 + 1);
        case kEmrPolyDraw16: return Points(24, 4 + 1);
        // The offset of the closing palette matters only when it has entries.
        case kEmrEof: return At(8) == 0 || Fits(At(12), At(8), 4, size_);
        case kEmrSaveDc: return saves_.Save();
        // Succeeds whatever the level, as SaveDepth limits the restore to what is saved.
        case kEmrRestoreDc: saves_.Restore(static_cast<std::int32_t>(At(8))); return true;
        case kEmrSelectObject:
            // Palettes and colour spaces have selecting records of their own. For a stock index
            // the first test gives true and the other two give false, so it passes.
            return Uses(8, GdiObject::None) && !Uses(8, GdiObject::Palette, false) &&
                   !Uses(8, GdiObject::ColourSpace, false);
        // Uses turns away stock objects and slot 0 before Delete could free them.
        case kEmrDeleteObject: return Uses(8, GdiObject::None, false) && objects_.Delete(At(8));
        case kEmrCreatePen: return Create(8, GdiObject::Pen);
        case kEmrCreateBrushIndirect: return Create(8, GdiObject::Brush);
        case kEmrExtCreateFontIndirectW: return Create(8, GdiObject::Font);
        case kEmrCreatePalette: return Fits(16, U16(p_ + 14), 4, size_) && Create(8, GdiObject::Palette);
        case kEmrSelectPalette: return Uses(8, GdiObject::Palette);
        case kEmrSetPaletteEntries: return Uses(8, GdiObject::Palette, false) && Points(16, 4);
        case kEmrResizePalette: return Uses(8, GdiObject::Palette, false) && At(12) <= kMaxPaletteEntries;
        case kEmrColorCorrectPalette: return Uses(8, GdiObject::Palette);
        case kEmrCreateColorSpace: return Create(8, GdiObject::ColourSpace);
        case kEmrCreateColorSpaceW: return Fits(608, At(604), 1, size_) && Create(8, GdiObject::ColourSpace);
        case kEmrSetColorSpace: return Uses(8, GdiObject::ColourSpace);
        case kEmrDeleteColorSpace: return Uses(8, GdiObject::ColourSpace, false) && objects_.Delete(At(8));
        case kEmrGdiComment: return Fits(12, At(8), 1, size_) && IsSoundComment(p_ + 12, At(8));
        case kEmrFillRgn: return Uses(28, GdiObject::Brush) && Region(24, 32);
        case kEmrFrameRgn: return Uses(28, GdiObject::Brush) && Region(24, 40);
        case kEmrInvertRgn: case kEmrPaintRgn: return Region(24, 28);
        // With no region data the record must be too short to seem to hold some.
        case kEmrExtSelectClipRgn: return At(8) == 0 ? size_ < 16 + 32 : Region(8, 16);
        // These four types keep the usage at 80 and the four bitmap fields from 84, whatever else
        // they hold.
        case kEmrBitBlt: case kEmrStretchBlt: case kEmrAlphaBlend: case kEmrTransparentBlt:
            return OptionalBitmap(84, At(80));
        // Source and mask are both required here, each with its usage in the field just before its
        // offsets.
        case kEmrMaskBlt: return Bitmap(84, At(80)) && Bitmap(112, At(108));
        case kEmrPlgBlt: return Bitmap(96, At(92)) && Bitmap(124, At(120));
        // The field at 72 is the number of rows the record supplies, which may be less than the
        // bitmap's height.
        case kEmrSetDiBitsToDevice: return Bitmap(48, At(64), At(72));
        case kEmrStretchDiBits: return Bitmap(48, At(64));
        case kEmrCreateMonoBrush: return Bitmap(16, At(12)) && Create(8, GdiObject::Brush);
        // Bitmap comes first: it shows that the header offset lies inside the record, so the
        // subtraction that follows can't wrap.
        case kEmrCreateDibPatternBrushPt:
            // Played as a packed bitmap from its header on.
            return Bitmap(16, At(12)) && metafile::IsSoundPackedBitmap(p_ + At(16), size_ - At(16), At(12)) &&
                   Create(8, GdiObject::Brush);
        case kEmrExtCreatePen:
            // The style lengths start at 52, after their count. The field at 40 is the usage just
            // for pens with a bitmap; for others it may be a colour, so a value above the known
            // usages is replaced by 0.
            return Points(48, 4) && OptionalBitmap(12, At(40) <= metafile::kLastColourUsage ? At(40) : 0) &&
                   Create(8, GdiObject::Pen);
        case kEmrExtTextOutA: case kEmrExtTextOutW: return Text(36, type == kEmrExtTextOutW, false);
        case kEmrPolyTextOutA: case kEmrPolyTextOutW: {
            // The text entries are 40 bytes each and must be inside before Text reads their
            // fields.
            if (!Fits(40, At(36), 40, size_))
                return false;
            for (std::uint32_t i = 0, n = At(36); i < n; ++i)
                if (!Text(40 + 40 * i, type == kEmrPolyTextOutW, true))
                    return false;
            return true;
        }
        case kEmrSmallTextOut: {
            const std::uint32_t options = At(20);
            // A 16-byte rectangle precedes the string unless kEtoNoRect is set, which moves it
            // from 36 to 52. Five characters need 52 + 10 = 62 bytes with a rectangle and two-byte
            // characters, or 41 with neither.
            return Fits(options & kEtoNoRect ? 36 : 52, At(16), options & kEtoSmallChars ? 1 : 2, size_);
        }
        case kEmrGradientFill: return Gradient();
        case kEmrGlsRecord: return Fits(12, At(8), 1, size_);
        case kEmrGlsBoundedRecord: return Fits(28, At(24), 1, size_);
        case kEmrDrawEscape: case kEmrExtEscape: return Fits(16, At(12), 1, size_);
        // Two byte counts share the space from 20 on. One is widened before the addition, since
        // 0xFFFFFFFF + 1 would be 0 in 32 bits.
        case kEmrNamedEscape: return Fits(20, std::uint64_t{At(12)} + At(16), 1, size_);
        case kEmrSetIcmProfileA: case kEmrSetIcmProfileW: return Fits(20, std::uint64_t{At(12)} + At(16), 1, size_);
        case kEmrColorMatchToTargetW: return Fits(24, std::uint64_t{At(16)} + At(20), 1, size_);
        // The added unit stands for 8 more bytes beside the list, so an empty list needs 12 + 8 =
        // 20 bytes, the type's fixed size.
        case kEmrSetLinkedUfis: return Fits(12, std::uint64_t{At(8)} + 1, 8, size_);
        default: return true;
        }
    }

    metafile::ObjectTable objects_;
    metafile::SaveDepth saves_;
    // The record being checked, borrowed from the caller's buffer and replaced by the next Check.
    const std::uint8_t* p_ = nullptr;
    std::uint32_t size_ = 0;
};

}  // namespace

// Validates the header, then walks the records by their sizes until the end record. Leaving the
// loop in any other way gives 0.
std::size_t CheckEnhancedMetafile(const std::uint8_t* data, std::size_t size)
{
    if (!data || size < kHeaderSize || U32(data) != kEmrHeader || U32(data + 40) != kEnhMetaSignature)
        return 0;
    const std::uint32_t headerSize = U32(data + 4), bytes = U32(data + 48), records = U32(data + 52);
    const std::uint32_t handles = U16(data + 56);
    // `bytes` may be smaller than `size`, as data can follow the metafile. Sizes in multiples of 4
    // keep each record on a 4-byte offset.
    if (headerSize < kHeaderSize || headerSize % 4 || bytes % 4 || bytes > size || headerSize > bytes ||
        handles == 0)
        return 0;
    const std::uint32_t descriptionChars = U32(data + 60), descriptionAt = U32(data + 64);
    // The description is optional, in two-byte characters, and has to lie between the fixed fields
    // and the end of the header.
    if (descriptionChars && (descriptionAt < kHeaderSize || !Fits(descriptionAt, descriptionChars, 2, headerSize)))
        return 0;
    // The pixel format fields at 88 and 92 exist only in headers of at least 100 bytes; in a
    // shorter one those bytes may belong to something else.
    if (headerSize >= 100 && U32(data + 88) && (U32(data + 92) < 100 || !Fits(U32(data + 92), U32(data + 88), 1, headerSize)))
        return 0;
    // The player scales by the reference device's pixels per millimetre.
    for (std::uint32_t at = 72; at < 88; at += 4)
        if (static_cast<std::int32_t>(U32(data + at)) <= 0)
            return 0;

    Records checker(handles);
    // The header counts as a record.
    std::uint32_t count = 1;
    for (std::uint32_t at = headerSize; at < bytes; ++count) {
        // `at` is below `bytes` here, so the subtraction can't wrap, and a tail too short for type
        // and size is refused before they are read.
        if (bytes - at < 8)
            return 0;
        const std::uint32_t type = U32(data + at), recordSize = U32(data + at + 4);
        // A minimum of 8 makes the walk move on. The framing tests stand before Check, which
        // relies on the whole record being readable.
        if (recordSize < 8 || recordSize % 4 || recordSize > bytes - at || !checker.Check(data + at, recordSize))
            return 0;
        at += recordSize;
        // `count` doesn't include the end record yet: a file of header and end record arrives with
        // 1, and 1 + 1 must equal the header's 2. The end record must also finish exactly at
        // `bytes`.
        if (type == kEmrEof)
            return at == bytes && count + 1 == records ? bytes : 0;
    }
    return 0;
}
