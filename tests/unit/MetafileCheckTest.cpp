#include "decode/metafile/MetafileCheck.h"

#include <gtest/gtest.h>

#include <string>

#include "../support/MetafileSamples.h"

namespace {

using namespace samples;

struct Case {
    std::string name;
    Bytes bytes;
};

std::size_t CheckEmf(const Bytes& b) { return CheckEnhancedMetafile(b.data(), b.size()); }
std::size_t CheckWmf(const Bytes& b) { return CheckWindowsMetafile(b.data(), b.size()); }

Bytes Words(std::initializer_list<std::uint32_t> words)
{
    Bytes b;
    for (std::uint32_t w : words)
        Put16(b, w);
    return b;
}

// EMR_EXTTEXTOUTW of "Hi" with a spacing array.
Bytes TextOutW(std::uint32_t chars = 2, std::uint32_t dxAt = 80)
{
    return Emr(84, {0, 0, 9, 9, 1, 0, 0, 0, 0, chars, 76, 0, 0, 0, 9, 9, dxAt}, Words({'H', 'i', 5, 0, 5, 0}));
}

// EMR_FILLRGN of one rectangle with brush 2; `rects` as the region claims.
Bytes FillRgn(std::uint32_t rects = 1)
{
    Bytes region;
    for (std::uint32_t v : {32u, 1u, rects, 16u, 0u, 0u, 9u, 9u, 0u, 0u, 9u, 9u})
        Put32(region, v);
    return Emr(71, {0, 0, 9, 9, 48, 2}, region);
}

// EMR_GRADIENTFILL of one horizontal rectangle between vertices 0 and `second`.
Bytes Gradient(std::uint32_t second = 1)
{
    return Emr(118, {0, 0, 9, 9, 2, 1, 0, /* vertices */ 0, 0, 0xFF00, 0, 9, 9, 0xFF00, 0, /* rectangle */ 0, second});
}

Bytes Pen(std::uint32_t index) { return Emr(38, {index, 0, 1, 0, 0xFF}); }

std::vector<Bytes> SoundEmfRecords()
{
    return {
        Pen(1), Emr(37, {1}), Emr(39, {2, 0, 0xFF0000, 0}), Emr(37, {2}), Emr(37, {0x80000004}),
        Emr(4, {0, 0, 9, 9, 3, 0, 0, 9, 0, 0, 9}),
        Emr(91, {0, 0, 9, 9, 2, 6, 3, 3}, Words({0, 0, 9, 0, 0, 9, 1, 1, 8, 1, 1, 8})),
        Emr(43, {0, 0, 100, 50}), TextOutW(), StretchDiBits(DibHeader(2, 2, 24), 16), FillRgn(), Gradient(),
        Emr(70, {8, 0x43494447, 3}), Emr(33, {}), Emr(34, {0xFFFFFFFF}), Emr(37, {0x80000007}), Emr(40, {1}),
        Pen(1), Emr(200, {1, 2, 3}),
    };
}

TEST(MetafileCheck, SoundEnhancedMetafilePassesWithoutItsTrailingBytes)
{
    const Bytes emf = Emf(SoundEmfRecords(), 3);
    EXPECT_EQ(CheckEmf(emf), emf.size());
    EXPECT_EQ(CheckEmf(emf + Bytes(6, 0)), emf.size());

    // Saving and restoring many times is fine; only the depth is bounded.
    std::vector<Bytes> balanced;
    for (int i = 0; i < 5000; ++i) {
        balanced.push_back(Emr(33, {}));
        balanced.push_back(Emr(34, {1}));
    }
    EXPECT_GT(CheckEmf(Emf(balanced)), 0u);
}

TEST(MetafileCheck, DamagedEnhancedMetafilesAreRefused)
{
    const Bytes rect = Emr(43, {0, 0, 9, 9});
    const Bytes base = Emf({rect});
    auto patched = [&](std::size_t at, std::uint32_t v) {
        Bytes b = base;
        Put32(b, at, v);
        return b;
    };
    std::vector<Bytes> deep(5000, Emr(33, {}));
    Bytes palette = Emr(49, {1, 0x300 | 1u << 16, 0});

    const std::vector<Case> cases = {
        {"short of a header", Bytes(base.begin(), base.begin() + 80)},
        {"a record of size 0", patched(92, 0)},
        {"a record size not a multiple of 4", patched(92, 26)},
        {"a record running past the file", patched(92, 1000)},
        {"more bytes counted than the file holds", patched(48, static_cast<std::uint32_t>(base.size() + 4))},
        {"fewer bytes counted than the records take", patched(48, static_cast<std::uint32_t>(base.size() - 20))},
        {"a wrong record count", patched(52, 4)},
        {"an unaligned byte count", patched(48, static_cast<std::uint32_t>(base.size() - 2))},
        {"no device size", patched(72, 0)},
        {"a description outside the header", patched(60, 5)},
        {"no end record", Emf({rect}, 4, false)},
        {"records after the end", Emf({rect, Emr(14, {0, 16, 20}), rect})},
        {"a second header", Emf({Emr(1, {88, 0, 0, 0, 0, 0, 0, 0, 0, 0x464D4520, 0x10000, 0, 0, 0, 0, 0, 0, 0, 0, 0})})},
        {"no handle slots", Emf({rect}, 0)},
        {"a fixed part cut short", Emf({Emr(43, {0, 0})})},
        {"a polyline with more points than it holds", Emf({Emr(4, {0, 0, 9, 9, 100, 0, 0, 9, 9})})},
        {"a 16-bit polygon with more points than it holds", Emf({Emr(86, {0, 0, 9, 9, 50, 0})})},
        {"polygon counts not adding up to the points",
         Emf({Emr(91, {0, 0, 9, 9, 2, 6, 3, 4}, Words({0, 0, 9, 0, 0, 9, 1, 1, 8, 1, 1, 8}))})},
        {"polygon counts past the record", Emf({Emr(8, {0, 0, 9, 9, 0x40000000, 0})})},
        {"a selection of an object never created", Emf({Emr(37, {2})})},
        {"a selection of slot 0, the metafile itself", Emf({Emr(37, {0})})},
        {"a selection past the table", Emf({Emr(37, {9})})},
        {"a selection of a deleted object", Emf({Pen(1), Emr(40, {1}), Emr(37, {1})})},
        {"a selection of a palette as a drawing object", Emf({palette, Emr(37, {1})})},
        {"a palette selection of a pen", Emf({Pen(1), Emr(48, {1})})},
        {"an object created past the table", Emf({Pen(4)})},
        {"an object created over a live one", Emf({Pen(1), Pen(1)})},
        {"a deletion of a stock object", Emf({Emr(40, {0x80000007})})},
        {"a deletion of nothing", Emf({Emr(40, {3})})},
        {"a palette with more entries than it holds", Emf({Emr(49, {1, 0x300 | 300u << 16, 0})})},
        {"a palette grown without bound", Emf({palette, Emr(51, {1, 100000})})},
        {"bitmap header outside the record",
         [] { Bytes r = StretchDiBits(DibHeader(2, 2, 24), 16); Put32(r, 48, 4000); return Emf({r}); }()},
        {"bitmap header inside the fixed part",
         [] { Bytes r = StretchDiBits(DibHeader(2, 2, 24), 16); Put32(r, 48, 0); return Emf({r}); }()},
        {"fewer pixel bytes than rows", Emf({StretchDiBits(DibHeader(2, 2, 24), 8)})},
        {"a bitmap of 2 planes", [] { Bytes h = DibHeader(2, 2, 24); Put16(h, 12, 2); return Emf({StretchDiBits(h, 16)}); }()},
        {"a bitmap header of 7 bytes", [] { Bytes h = DibHeader(2, 2, 24); Put32(h, 0, 7); return Emf({StretchDiBits(h, 16)}); }()},
        {"a bitmap of no width", Emf({StretchDiBits(DibHeader(0, 2, 24), 16)})},
        {"a bitmap of 7 bits a pixel", Emf({StretchDiBits(DibHeader(2, 2, 7), 16)})},
        {"a colour table larger than the depth allows",
         [] { Bytes h = DibHeader(2, 2, 1); Put32(h, 32, 3); return Emf({StretchDiBits(h, 8)}); }()},
        {"a bitmap too large to expand", Emf({StretchDiBits(DibHeader(20000, 20000, 8, 1, 4), 4)})},
        {"an RLE stream without its end", Emf({StretchDiBits(DibHeader(2, 2, 8, 1, 4), 4)})},
        {"a top-down RLE bitmap", Emf({StretchDiBits(DibHeader(2, -2, 8, 1, 4), 4)})},
        {"a mask copy without its mask",
         Emf({Emr(78, {0, 0, 9, 9, 0, 0, 2, 2, 0xCC0020, 0, 0, 0x3F800000, 0, 0, 0x3F800000, 0, 0, 0, 0, 0, 0, 0, 0,
                       0, 0, 0, 0, 0, 0, 0})})},
        {"text running past the record", Emf({TextOutW(40)})},
        {"spacing running past the record", Emf({TextOutW(2, 84)})},
        {"more strings than the record holds", Emf({Emr(97, {0, 0, 9, 9, 1, 0, 0, 3})})},
        {"a comment larger than its record", Emf({Emr(70, {100})})},
        {"a comment's formats past the comment", Emf({Emr(70, {28, 0x43494447, 0x40000004, 0, 0, 9, 9, 5})})},
        {"a region with more rectangles than its data", Emf({Emr(39, {2, 0, 0, 0}), FillRgn(5)})},
        {"a region fill with a brush never created", Emf({FillRgn()})},
        {"a gradient naming a missing vertex", Emf({Gradient(7)})},
        {"device states saved without bound", Emf(deep)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckEmf(c.bytes), 0u) << c.name;
    EXPECT_EQ(CheckEnhancedMetafile(nullptr, 0), 0u);
}

std::vector<Bytes> SoundWmfRecords()
{
    Bytes region = Mr(0x06FF, {0, 6, 0, 0, 40, 1, 2, 0, 0, 10, 10, 2, 0, 10, 0, 10, 2});
    Bytes font = Mr(0x02FB, {16, 0, 0, 0, 400, 0, 0, 0, 0}, Bytes(32, 'A'));
    return {
        Mr(0x02FC, {0, 0xFF, 0, 0}), Mr(0x012D, {0}), Mr(0x02FA, {0, 1, 0, 0, 0}), Mr(0x012D, {1}),
        Mr(0x041B, {50, 100, 0, 0}), Mr(0x0324, {3, 0, 0, 10, 0, 0, 10}),
        Mr(0x0538, {2, 3, 3, 0, 0, 9, 0, 0, 9, 1, 1, 8, 1, 1, 8}), Mr(0x0521, {2, 'H' | 'i' << 8, 5, 5}),
        Mr(0x0A32, {5, 5, 2, 0, 'H' | 'i' << 8}), region, Mr(0x0228, {0, 2}),
        Mr(0x0F43, {0x20, 0xCC, 0, 2, 2, 0, 0, 100, 200, 0, 0}, DibHeader(2, 2, 24) + Bytes(16, 0x5A)),
        Mr(0x0626, {15, 4}, {'a', 'b', 'c', 'd'}), Mr(0x01F0, {1}), font, Mr(0x012D, {1}), Mr(0x001E, {}),
        Mr(0x0127, {0xFFFF}), Mr(0x7777, {1, 2, 3}),
    };
}

TEST(MetafileCheck, SoundWindowsMetafilePassesWithoutItsTrailingBytes)
{
    const Bytes wmf = Wmf(SoundWmfRecords());
    EXPECT_EQ(CheckWmf(wmf), wmf.size());
    EXPECT_EQ(CheckWmf(wmf + Bytes(4, 0)), wmf.size());
}

TEST(MetafileCheck, DamagedWindowsMetafilesAreRefused)
{
    const Bytes rect = Mr(0x041B, {50, 100, 0, 0});
    const Bytes base = Wmf({rect});
    auto patched = [&](std::size_t at, std::uint32_t v, bool wide = true) {
        Bytes b = base;
        wide ? Put32(b, at, v) : Put16(b, at, v);
        return b;
    };
    const Bytes brush = Mr(0x02FC, {0, 0xFF, 0, 0});
    Bytes piece = Words({'W' | 'M' << 8, 'F' | 'C' << 8, 1, 0, 0, 1, 0, 0, 0, 1, 0, 1000, 0, 0, 0, 2000, 0});

    const std::vector<Case> cases = {
        {"short of a header", Bytes(base.begin(), base.begin() + 20)},
        {"a record of size 0", patched(18, 0)},
        {"a record of size 2", patched(18, 2)},
        {"a record running past the file", patched(18, 1000)},
        {"a header counting more words than the file", patched(6, static_cast<std::uint32_t>(base.size() / 2 + 1))},
        {"a record larger than the header's largest", patched(12, 3)},
        {"a header of another length", patched(2, 10, false)},
        {"a header of another version", patched(4, 0x200, false)},
        {"no end record", Wmf({rect}, 3, false)},
        {"records after the end", Wmf({rect, Mr(0, {}), rect})},
        {"a selection of an empty slot", Wmf({Mr(0x012D, {0})})},
        {"a selection past the table", Wmf({brush, Mr(0x012D, {3})})},
        {"a palette selection of a brush", Wmf({brush, Mr(0x0234, {0})})},
        {"a deletion of an empty slot", Wmf({Mr(0x01F0, {1})})},
        {"a region fill with a region never created", Wmf({brush, Mr(0x0228, {0, 1})})},
        {"more objects than the table holds", Wmf({brush, brush}, 1)},
        {"a polygon with more points than it holds", Wmf({Mr(0x0324, {40, 0, 0, 10, 0})})},
        {"polygon counts past the record", Wmf({Mr(0x0538, {2, 3, 30, 0, 0, 9, 0, 0, 9})})},
        {"a negative polygon count", Wmf({Mr(0x0538, {1, 0xFFFF, 0, 0})})},
        {"text longer than its record", Wmf({Mr(0x0521, {40, 'H' | 'i' << 8, 5, 5})})},
        {"positioned text longer than its record", Wmf({Mr(0x0A32, {5, 5, 40, 0, 'H' | 'i' << 8})})},
        {"an escape longer than its record", Wmf({Mr(0x0626, {15, 40}, {'a', 'b'})})},
        {"an abort procedure escape", Wmf({Mr(0x0626, {9, 0})})},
        {"an enhanced metafile piece larger than its record", Wmf({Mr(0x0626, {15, 34}, piece)})},
        {"a device-dependent bitmap copy", Wmf({Mr(0x0922, {0x20, 0xCC, 0, 0, 2, 2, 0, 0, 2, 2, 1, 1, 0, 0})})},
        {"a bitmap with fewer pixel bytes than rows",
         Wmf({Mr(0x0F43, {0x20, 0xCC, 0, 2, 2, 0, 0, 100, 200, 0, 0}, DibHeader(2, 2, 24) + Bytes(8, 0))})},
        {"a bitmap pattern fill without the bitmap", Wmf({Mr(0x0B41, {0x20, 0xCC, 0, 0, 2, 2, 0, 0, 100, 200})})},
        {"a region band past its record", Wmf({Mr(0x06FF, {0, 6, 0, 0, 40, 1, 2, 0, 0, 10, 10, 8, 0, 10, 0})})},
        {"a font whose name would be read past the file", Wmf({Mr(0x02FB, {16, 0, 0, 0, 400, 0, 0, 0, 0})})},
        {"a palette grown without bound", Wmf({Mr(0x0139, {5000})})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckWmf(c.bytes), 0u) << c.name;
}

TEST(MetafileCheck, WindowsMetafileObjectsTakeTheLowestFreeSlot)
{
    const Bytes brush = Mr(0x02FC, {0, 0xFF, 0, 0});
    const Bytes pen = Mr(0x02FA, {0, 1, 0, 0, 0});
    // Slot 0 freed and taken again by the pen: both slots then hold an object.
    EXPECT_GT(CheckWmf(Wmf({brush, brush, Mr(0x01F0, {0}), pen, Mr(0x012D, {0}), Mr(0x012D, {1})}, 2)), 0u);
    EXPECT_EQ(CheckWmf(Wmf({brush, brush, Mr(0x01F0, {0}), pen, pen}, 2)), 0u);
    EXPECT_EQ(CheckWmf(Wmf({brush, Mr(0x01F0, {0}), Mr(0x012D, {0})}, 2)), 0u);
}

}  // namespace
