#include "game/HdLayout.h"

#include <gtest/gtest.h>

TEST(HdLayout, TheScreenIsFittedWithinTheEnginesBounds)
{
    const struct {
        int w, h;
        CanvasSize fitted;
    } cases[] = {
        {1920, 1080, {1920, 1080}}, {3840, 2160, {2844, 1600}}, {2560, 1080, {2560, 1080}},
        {3440, 1440, {3440, 1440}}, {5120, 1440, {3840, 1080}}, {7680, 4320, {2844, 1600}},
        {1280, 1024, {1280, 1024}}, {800, 600, {800, 600}},     {320, 200, {640, 480}},
        {0, 0, {640, 480}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitScreenSize(c.w, c.h), c.fitted) << c.w << "x" << c.h;
    EXPECT_EQ(HdCanvasSize(0, 0, 3840, 2160), (CanvasSize{2844, 1600}));
    EXPECT_EQ(HdCanvasSize(1600, 0, 1920, 1080), (CanvasSize{1920, 1080}));
    EXPECT_EQ(HdCanvasSize(1600, 900, 3840, 2160), (CanvasSize{1600, 900}));
    EXPECT_EQ(HdCanvasSize(100, 100000, 1920, 1080), (CanvasSize{640, 1600}));
    EXPECT_EQ(HdCanvasSize(-5, 9999, 1920, 1080), (CanvasSize{640, 1600}));
}

TEST(HdLayout, TilesCoverTheCanvasRowByRow)
{
    const std::vector<HdTile> tiles = HdTiles({1920, 1080});
    ASSERT_EQ(tiles.size(), 8u * 5u);
    EXPECT_EQ(tiles.front().name, L"velmora_1_a_loading");
    EXPECT_EQ(tiles[7].name, L"velmora_1_h_loading");
    EXPECT_EQ(tiles[7].left, 1792);
    EXPECT_EQ(tiles[7].width, 128);
    EXPECT_EQ(tiles.back().name, L"velmora_5_h_loading");
    EXPECT_EQ(tiles.back().top, 1024);
    EXPECT_EQ(tiles.back().height, 56);
    long long area = 0;
    for (const HdTile& t : tiles)
        area += static_cast<long long>(t.width) * t.height;
    EXPECT_EQ(area, 1920 * 1080);
    EXPECT_EQ(HdTiles({3840, 1600}).back().name, L"velmora_7_o_loading");
    EXPECT_EQ(HdTiles({768, 512}).size(), 6u);
}

TEST(HdLayout, TheLayoutFileListsEveryTileByRow)
{
    EXPECT_EQ(HdLayoutText({640, 480}),
              "resolution\t640\t480\r\n"
              "\r\n"
              "resource/background/velmora_1_a_loading.tga\tfit\t0\t0\r\n"
              "resource/background/velmora_1_b_loading.tga\tfit\t256\t0\r\n"
              "resource/background/velmora_1_c_loading.tga\tfit\t512\t0\r\n"
              "\r\n"
              "resource/background/velmora_2_a_loading.tga\tfit\t0\t256\r\n"
              "resource/background/velmora_2_b_loading.tga\tfit\t256\t256\r\n"
              "resource/background/velmora_2_c_loading.tga\tfit\t512\t256\r\n");
}

TEST(HdLayout, NamesOfTheProgramsTiles)
{
    for (const wchar_t* name : {L"velmora_1_a_loading.tga", L"VELMORA_7_O_LOADING.TGA", L"velmora_12_z_loading.tga"})
        EXPECT_TRUE(IsHdTileFileName(name)) << name;
    for (const wchar_t* name : {L"800_1_a_loading.tga", L"velmora_0_a_loading.tga", L"velmora_1_aa_loading.tga",
                                L"velmora_1_a_loading.bmp", L"velmora__a_loading.tga", L"velmora_1_1_loading.tga",
                                L"velmora_01_a_loading.tga", L"velmora_1_a_loading.tga.new", L"velmora_123_a_loading.tga"})
        EXPECT_FALSE(IsHdTileFileName(name)) << name;
}
