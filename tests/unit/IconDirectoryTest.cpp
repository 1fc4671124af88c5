#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "decode/IconDirectory.h"
#include "core/LittleEndian.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using le::Put32;

// An icon file of the images, each with the directory size it states.
Bytes IconFile(const std::vector<std::pair<int, Bytes>>& images)
{
    Bytes file(6 + 16 * images.size(), 0);
    file[2] = 1;
    file[4] = static_cast<std::uint8_t>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        std::uint8_t* entry = file.data() + 6 + 16 * i;
        entry[0] = entry[1] = static_cast<std::uint8_t>(images[i].first);
        entry[4] = 1;
        entry[6] = 32;
        Put32(file, 6 + 16 * i + 8, static_cast<std::uint32_t>(images[i].second.size()));
        Put32(file, 6 + 16 * i + 12, static_cast<std::uint32_t>(file.size()));
        file.insert(file.end(), images[i].second.begin(), images[i].second.end());
    }
    return file;
}

// The start of a PNG up to the size in its IHDR chunk, big-endian.
Bytes PngHeader(std::uint32_t width, std::uint32_t height)
{
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            b.push_back(static_cast<std::uint8_t>(v >> shift));
    b.insert(b.end(), {16, 6, 0, 0, 0, 0, 0, 0, 0});   // depth, colour type, methods, CRC
    return b;
}

// A bitmap header (its height counts the mask), with a few bytes of bits.
Bytes DibHeader(std::int32_t width, std::int32_t height, std::uint32_t headerSize = 40)
{
    Bytes b(headerSize + 16, 0);
    Put32(b, 0, headerSize);
    if (headerSize == 12) {
        b[4] = static_cast<std::uint8_t>(width);
        b[5] = static_cast<std::uint8_t>(width >> 8);
        b[6] = static_cast<std::uint8_t>(height);
        b[7] = static_cast<std::uint8_t>(height >> 8);
    } else {
        Put32(b, 4, static_cast<std::uint32_t>(width));
        Put32(b, 8, static_cast<std::uint32_t>(height));
    }
    return b;
}

Bytes Cut(Bytes b, std::size_t size)
{
    b.resize(size);
    return b;
}

}  // namespace

// Every image is judged by its own header: the directory may state 256 for
// a PNG that claims 16384 x 16384, which would take a gigabyte to decode.
TEST(IconDirectory, EachImageIsJudgedByItsOwnHeader)
{
    using State = IconImageState;
    const struct {
        const char* what;
        Bytes image;
        State state;
        int width, height;
    } cases[] = {
        {"PNG 256", PngHeader(256, 256), State::Usable, 256, 256},
        {"PNG of the canvas' size", PngHeader(800, 600), State::Usable, 800, 600},
        {"PNG 16384", PngHeader(16384, 16384), State::TooLarge, 0, 0},
        {"PNG a pixel too wide", PngHeader(801, 10), State::TooLarge, 0, 0},
        {"PNG a pixel too high", PngHeader(10, 601), State::TooLarge, 0, 0},
        {"PNG of no width", PngHeader(0, 10), State::Damaged, 0, 0},
        {"PNG cut in its header", Cut(PngHeader(32, 32), 20), State::Damaged, 0, 0},
        {"bitmap 48", DibHeader(48, 96), State::Usable, 48, 48},
        {"bitmap, core header", DibHeader(16, 32, 12), State::Usable, 16, 16},
        {"bitmap, version 5 header", DibHeader(32, 64, 124), State::Usable, 32, 32},
        {"bitmap 16384", DibHeader(16384, 32768), State::TooLarge, 0, 0},
        {"bitmap upside down", DibHeader(32, -64), State::Damaged, 0, 0},
        {"bitmap of an odd header size", DibHeader(32, 64, 20), State::Damaged, 0, 0},
        {"nothing", Bytes(8, 0), State::Damaged, 0, 0},
    };
    for (const auto& c : cases) {
        const Bytes file = IconFile({{32, DibHeader(32, 64)}, {0, c.image}});
        std::vector<IconImage> images;
        ASSERT_TRUE(ReadIconDirectory(file.data(), file.size(), images)) << c.what;
        ASSERT_EQ(images.size(), 2u);
        EXPECT_EQ(images[0].state, State::Usable) << c.what;
        EXPECT_EQ(images[1].state, c.state) << c.what;
        EXPECT_EQ(images[1].width, 256) << c.what;
        EXPECT_EQ(images[1].ownWidth, c.width) << c.what;
        EXPECT_EQ(images[1].ownHeight, c.height) << c.what;
    }
}

TEST(IconDirectory, ImagesMustLieInsideTheFile)
{
    Bytes file = IconFile({{48, DibHeader(48, 96)}});
    std::vector<IconImage> images;
    ASSERT_TRUE(ReadIconDirectory(file.data(), file.size(), images));
    EXPECT_EQ(images[0].state, IconImageState::Usable);
    EXPECT_EQ(images[0].offset, 22u);
    EXPECT_EQ(images[0].size, 56u);
    file[14] = 57;   // one byte too many
    ASSERT_TRUE(ReadIconDirectory(file.data(), file.size(), images));
    EXPECT_EQ(images[0].state, IconImageState::Damaged);
    // No directory: a cursor file, no images, entries cut off.
    Bytes cursor = IconFile({{48, DibHeader(48, 96)}});
    cursor[2] = 2;
    const Bytes cases[] = {cursor, {0, 0, 1, 0, 0, 0}, Cut(IconFile({{48, DibHeader(48, 96)}}), 21)};
    for (const Bytes& b : cases)
        EXPECT_FALSE(ReadIconDirectory(b.data(), b.size(), images));
}

TEST(IconDirectory, GroupDirectoryNamesImagesByTheirPlaceInTheFile)
{
    const Bytes file = IconFile({{0, PngHeader(256, 256)}, {48, DibHeader(48, 96)}, {32, DibHeader(32, 64)}});
    const Bytes group = IconGroupDirectory(file.data(), {2, 1});
    ASSERT_EQ(group.size(), 6u + 2 * 14);
    EXPECT_EQ(Bytes(group.begin(), group.begin() + 6), (Bytes{0, 0, 1, 0, 2, 0}));
    // Size, colours, planes, bit count and byte count as in the file, then the id.
    EXPECT_EQ(Bytes(group.begin() + 6, group.begin() + 18), Bytes(file.begin() + 6 + 32, file.begin() + 6 + 44));
    EXPECT_EQ(group[18], 3);
    EXPECT_EQ(group[19], 0);
    EXPECT_EQ(group[20], 48);
    EXPECT_EQ(group[32], 2);
}
