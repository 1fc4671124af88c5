#include "keep/StockPackage.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>

#include "ErrorOf.h"
#include "PackageSamples.h"
#include "keep/StockPackageWriter.h"
#include "core/LittleEndian.h"

namespace {

using samples::Bytes;
using samples::StreamOf;
using samples::TileFile;
using samples::TwelveTiles;
using samples::WithLength;
using samples::ZlibWithDictionary;

using le::Put16;
using le::Put32;

std::uint32_t PeOffset(const Bytes& image) { return le::U16(image.data() + 0x3C); }

Bytes Inflate(const Bytes& entry) { return InflateStockTile(ByteView{entry.data(), entry.size()}); }

}  // namespace

TEST(StockPackage, ReadsEveryTileOfAWrittenPackageInPlace)
{
    const auto tiles = TwelveTiles();
    const Bytes image = MakeStockPackage(tiles);
    StockPackage package;
    ASSERT_TRUE(package.Open(image.data(), image.size()));
    for (int i = 0; i < 12; ++i) {
        const ByteView entry = package.Entry(static_cast<std::uint16_t>(i + 1));
        EXPECT_GE(entry.data, image.data());
        EXPECT_LE(entry.data + entry.size, image.data() + image.size());
        EXPECT_EQ(InflateStockTile(entry), tiles[i]) << "tile " << i + 1;
    }
    package.Close();
    EXPECT_FALSE(package.IsOpen());
}

TEST(StockPackage, RefusesWhatIsNotA32BitImage)
{
    const Bytes good = MakeStockPackage(TwelveTiles());
    const std::uint32_t pe = PeOffset(good);
    const std::size_t optional = pe + 24;
    const std::size_t sectionEnd = optional + 0xE0 + 40;
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
    };
    const Case cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }},
        {"text", [](Bytes& b) { b.assign({'h', 'e', 'l', 'l', 'o', '\r', '\n'}); }},
        {"MZ alone", [](Bytes& b) { b.resize(2); }},
        {"DOS header only", [](Bytes& b) { b.resize(0x40); }},
        {"no MZ", [](Bytes& b) { b[0] = 'Z'; }},
        {"PE header cut", [pe](Bytes& b) { b.resize(pe + 20); }},
        {"optional header cut", [optional](Bytes& b) { b.resize(optional + 0x80); }},
        {"section table cut", [sectionEnd](Bytes& b) { b.resize(sectionEnd - 1); }},
        {"e_lfanew past the end", [](Bytes& b) { Put32(b, 0x3C, static_cast<std::uint32_t>(b.size())); }},
        {"e_lfanew wraps", [](Bytes& b) { Put32(b, 0x3C, 0xFFFFFFF0u); }},
        {"no PE signature", [pe](Bytes& b) { b[pe + 1] = 'X'; }},
        {"x86-64 machine", [pe](Bytes& b) { Put16(b, pe + 4, 0x8664); }},
        {"PE32+ header", [optional](Bytes& b) { Put16(b, optional, 0x20B); }},
        {"64-bit image", [pe, optional](Bytes& b) { Put16(b, pe + 4, 0x8664); Put16(b, optional, 0x20B); }},
        {"object file, not an image", [pe](Bytes& b) { Put16(b, pe + 4 + 18, 0x2000); }},
        {"optional header too small", [pe](Bytes& b) { Put16(b, pe + 4 + 16, 64); }},
        {"too many sections", [pe](Bytes& b) { Put16(b, pe + 4 + 2, 97); }},
    };
    StockPackage package;
    ASSERT_TRUE(package.Open(good.data(), good.size()));
    for (const Case& c : cases) {
        Bytes image = good;
        c.damage(image);
        EXPECT_FALSE(package.Open(image.data(), image.size())) << c.name;
        EXPECT_FALSE(package.IsOpen()) << c.name;
    }
    EXPECT_FALSE(package.Open(nullptr, 0));
}

TEST(StockPackage, MissingOrUnreachableEntriesAreMissingResources)
{
    const auto tiles = TwelveTiles();
    const std::vector<PackageResource> eleven = samples::TileResources({tiles.begin(), tiles.begin() + 11});
    const Bytes good = MakeStockPackage(tiles);
    const std::size_t optional = PeOffset(good) + 24;
    const std::size_t rsrc = 0x200;                  // where the writer puts the section
    const std::size_t typeTable = rsrc + 24;
    const std::size_t languages = typeTable + 16 + 8 * 12;
    const std::size_t dataEntries = languages + 24 * 12;

    struct Case {
        const char* name;
        Bytes image;
        std::vector<int> present, missing;
    };
    std::vector<Case> cases;
    cases.push_back({"entries 1 to 11", MakeResourceImage(eleven), {1, 11}, {12}});
    cases.push_back({"no resources at all", MakeResourceImage({}), {}, {1, 12}});
    cases.push_back({"other type", MakeStockPackage(tiles), {}, {1, 12}});
    Put32(cases.back().image, rsrc + 16, 3);
    cases.push_back({"no resource directory", good, {}, {1}});
    Put32(cases.back().image, optional + 96 + 16, 0);
    cases.push_back({"directory past the section", good, {}, {1}});
    Put32(cases.back().image, optional + 96 + 16, 0x00FFF000);
    cases.push_back({"named entries do not count", good, {2, 12}, {1}});
    Put16(cases.back().image, typeTable + 12, 1);
    Put16(cases.back().image, typeTable + 14, 11);
    cases.push_back({"a name that is a leaf", good, {1}, {2}});
    Put32(cases.back().image, typeTable + 16 + 8 + 4, static_cast<std::uint32_t>(dataEntries - rsrc));
    cases.push_back({"a language that is a table", good, {1}, {3}});
    Put32(cases.back().image, languages + 24 * 2 + 20, 0x80000000u | static_cast<std::uint32_t>(languages - rsrc));
    cases.push_back({"empty language table", good, {1}, {4}});
    Put16(cases.back().image, languages + 24 * 3 + 14, 0);
    cases.push_back({"data before the section", good, {1}, {5}});
    Put32(cases.back().image, dataEntries + 16 * 4, 0x10);
    cases.push_back({"data past the section", good, {1}, {6}});
    Put32(cases.back().image, dataEntries + 16 * 5 + 4, 0x7FFFFFFF);
    cases.push_back({"data size wraps", good, {1}, {7}});
    Put32(cases.back().image, dataEntries + 16 * 6 + 4, 0xFFFFFFFF);
    cases.push_back({"type table offset wild", good, {}, {1, 12}});
    Put32(cases.back().image, rsrc + 20, 0xFFFFFFF0u);
    cases.push_back({"entry counts past the section", good, {}, {1}});
    Put16(cases.back().image, typeTable + 14, 0xFFFF);
    Bytes cut = good;
    cut.resize(good.size() - 0x400);
    cases.push_back({"file cut inside the data", cut, {1}, {12}});

    for (const Case& c : cases) {
        StockPackage package;
        ASSERT_TRUE(package.Open(c.image.data(), c.image.size())) << c.name;
        for (int id : c.present)
            EXPECT_EQ(InflateStockTile(package.Entry(static_cast<std::uint16_t>(id))), tiles[id - 1])
                << c.name << " " << id;
        for (int id : c.missing)
            EXPECT_EQ(ErrorOf([&] { package.Entry(static_cast<std::uint16_t>(id)); }),
                      L"Resource " + std::to_wstring(id) + L" not found")
                << c.name << " " << id;
    }
}

TEST(StockPackage, InflatesExactlyTheFirstNBytes)
{
    const Bytes tile = TileFile(3, 5000);
    const Bytes stream = StreamOf(tile);
    Bytes trailing = WithLength(5000, stream);
    trailing.insert(trailing.end(), {0xDE, 0xAD, 0xBE, 0xEF, 0x00});

    EXPECT_EQ(Inflate(WithLength(5000, stream)), tile);
    EXPECT_EQ(Inflate(WithLength(1, stream)), Bytes(tile.begin(), tile.begin() + 1));
    EXPECT_EQ(Inflate(WithLength(4321, stream)), Bytes(tile.begin(), tile.begin() + 4321));
    EXPECT_EQ(Inflate(trailing), tile);
    EXPECT_EQ(Inflate(WithLength(4999, Bytes(stream.begin(), stream.end() - 4))), Bytes(tile.begin(), tile.end() - 1));

    // The buffer grows as output comes, past its first size.
    const Bytes big(20u << 20, 0x5A);
    EXPECT_EQ(Inflate(MakeStockTileEntry(big)), big);
}

TEST(StockPackage, RefusesTilesAboveTheLimitEvenWhenTheStreamHoldsThem)
{
    const Bytes huge(kMaxStockTileSize + 1, 0);
    EXPECT_EQ(ErrorOf([&] { Inflate(MakeStockTileEntry(huge, 1)); }), L"Stream read error");
}

TEST(StockPackage, DamagedEntriesFailWithTheirErrors)
{
    const Bytes tile = TileFile(5, 3000);
    const Bytes stream = StreamOf(tile);
    const Bytes dictionary = WithLength(100, ZlibWithDictionary(Bytes(tile.begin(), tile.begin() + 100)));
    Bytes corrupt = WithLength(3000, stream);
    corrupt[6] = 0x07;   // first block of reserved type 3
    Bytes wrongCheck = WithLength(3000, stream);
    wrongCheck.back() ^= 0x01;
    Bytes wrongCheckLonger = wrongCheck;
    wrongCheckLonger[0] = 0xB9;   // N = 3001: the decoder must read the check value

    struct Case {
        const char* name;
        Bytes entry;
        const wchar_t* error;
    };
    const Case cases[] = {
        {"empty entry", {}, L"Stream read error"},
        {"three bytes", {1, 0, 0}, L"Stream read error"},
        {"length only", WithLength(10, {}), L"Stream read error"},
        {"N is 0", WithLength(0, stream), L"Invalid stream operation"},
        {"N is 0, nothing after", WithLength(0, {}), L"Invalid stream operation"},
        {"stream ends before N", WithLength(3001, stream), L"Stream read error"},
        {"stream cut short", WithLength(3000, Bytes(stream.begin(), stream.begin() + 40)), L"Stream read error"},
        {"huge N, small stream", WithLength(0xFFFFFFFFu, stream), L"Stream read error"},
        {"N above the tile limit", WithLength(kMaxStockTileSize + 1, stream), L"Stream read error"},
        {"bad header check", WithLength(3000, Bytes{0x78, 0x00, 0x01, 0x02}), L"Error"},
        {"unknown method", WithLength(3000, Bytes{0x79, 0x18, 0x01, 0x02}), L"Error"},
        {"window above 32 KiB", WithLength(3000, Bytes{0x88, 0x1C, 0x01, 0x02}), L"Error"},
        {"corrupt deflate data", corrupt, L"Error"},
        {"preset dictionary", dictionary, L"Error"},
        {"wrong check value met", wrongCheckLonger, L"Error"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf([&] { Inflate(c.entry); }), c.error) << c.name;
}
