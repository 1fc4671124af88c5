#include <gtest/gtest.h>

#include "ExifSegments.h"
#include "decode/jpeg/ExifOrientation.h"

namespace {

int Read(const std::vector<std::uint8_t>& segment) { return ReadExifOrientation(segment.data(), segment.size()); }

}  // namespace

TEST(ExifOrientation, ReadsTheTagInBothByteOrders)
{
    for (bool bigEndian : {false, true})
        for (int tag = 1; tag <= 8; ++tag)
            EXPECT_EQ(Read(OrientedSegment(tag, bigEndian)), tag) << tag << (bigEndian ? " MM" : " II");
    // The tag as the only entry, and after an entry with a larger tag number.
    EXPECT_EQ(Read(ExifSegment(true).Ifd({{kOrientationTag, kShort, 1, 6}}).bytes), 6);
    EXPECT_EQ(Read(ExifSegment(false).Ifd({{0x8769, kLong, 1, 0}, {kOrientationTag, kShort, 1, 8}}).bytes), 8);
}

TEST(ExifOrientation, AnythingElseIsAsStored)
{
    const auto six = OrientedSegment(6);
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"no tag", ExifSegment(false).Ifd({{0x010F, kAscii, 4, 0}, {0x0110, kAscii, 4, 0}}).bytes},
        {"empty IFD", ExifSegment(false).Ifd({}).bytes},
        {"value 0", OrientedSegment(0)},
        {"value 9", OrientedSegment(9, true)},
        {"value 0x0106", OrientedSegment(0x0106)},
        {"LONG instead of SHORT", ExifSegment(false).Ifd({{kOrientationTag, kLong, 1, 6}}).bytes},
        {"two values", ExifSegment(false).Ifd({{kOrientationTag, kShort, 2, 6}}).bytes},
        {"no values", ExifSegment(false).Ifd({{kOrientationTag, kShort, 0, 6}}).bytes},
        {"no header", std::vector<std::uint8_t>(six.begin() + 6, six.end())},
        {"XMP segment", {'h', 't', 't', 'p', ':', '/', '/', 'n', 's', '.', 'a', 'd', 'o', 'b', 'e'}},
        {"empty", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Read(c.bytes), 1) << c.what;
    EXPECT_EQ(ReadExifOrientation(nullptr, 100), 1);
}

TEST(ExifOrientation, MalformedStructuresAreAsStored)
{
    // Every cut of a good segment inside its headers or its table of
    // entries; the next-IFD offset after the table is not needed.
    const auto six = OrientedSegment(6);
    const std::size_t tableEnd = six.size() - 4;
    for (std::size_t n = 0; n < tableEnd; ++n)
        EXPECT_EQ(ReadExifOrientation(six.data(), n), 1) << n;
    EXPECT_EQ(ReadExifOrientation(six.data(), tableEnd), 6);

    auto broken = [&](auto change) {
        ExifSegment s(false);
        s.Ifd({{kOrientationTag, kShort, 1, 3}});
        change(s);
        return Read(s.bytes);
    };
    EXPECT_EQ(broken([](ExifSegment&) {}), 3);
    EXPECT_EQ(broken([](ExifSegment& s) { s.Tiff(1) = 'M'; }), 1);                   // mixed byte order
    EXPECT_EQ(broken([](ExifSegment& s) { s.Tiff(2) = 43; }), 1);                    // not 42
    EXPECT_EQ(broken([](ExifSegment& s) { s.PutTiff32(4, 0); }), 1);                 // IFD0 on the header
    EXPECT_EQ(broken([](ExifSegment& s) { s.PutTiff32(4, 4); }), 1);
    EXPECT_EQ(broken([](ExifSegment& s) { s.PutTiff32(4, 0xFFFFFFF0); }), 1);        // far outside
    EXPECT_EQ(broken([](ExifSegment& s) { s.PutTiff32(4, static_cast<std::uint32_t>(s.bytes.size() - 6)); }), 1);
    EXPECT_EQ(broken([](ExifSegment& s) { s.PutTiff32(4, static_cast<std::uint32_t>(s.bytes.size() - 7)); }), 1);
    EXPECT_EQ(broken([](ExifSegment& s) { s.Tiff(8) = 2; }), 1);                     // more entries than bytes
    EXPECT_EQ(broken([](ExifSegment& s) { s.Tiff(8) = 0xFF; s.Tiff(9) = 0xFF; }), 1);
}

TEST(ExifOrientation, LoopingOffsetsEndTheSearch)
{
    // The next-IFD offset of IFD0 points back at IFD0 itself: only IFD0 is read.
    ExifSegment self(true);
    self.Ifd({{0x010F, kAscii, 4, 0}}, 8);
    EXPECT_EQ(Read(self.bytes), 1);
    ExifSegment selfTagged(false);
    selfTagged.Ifd({{kOrientationTag, kShort, 1, 5}}, 8);
    EXPECT_EQ(Read(selfTagged.bytes), 5);
    // An Exif sub-IFD pointer back at IFD0 is not followed either.
    ExifSegment sub(false);
    sub.Ifd({{0x8769, kLong, 1, 8}, {kOrientationTag, kShort, 1, 7}}, 8);
    EXPECT_EQ(Read(sub.bytes), 7);
}

TEST(ExifOrientation, TagsTurnAsTheStandardSays)
{
    // Where stored pixel (0, 0) of a 3 x 2 picture shows on the upright one.
    const struct {
        int tag, width, height, u, v;
    } corners[] = {{1, 3, 2, 0, 0}, {2, 3, 2, 2, 0}, {3, 3, 2, 2, 1}, {4, 3, 2, 0, 1},
                   {5, 2, 3, 0, 0}, {6, 2, 3, 1, 0}, {7, 2, 3, 1, 2}, {8, 2, 3, 0, 2}};
    for (auto c : corners) {
        const Orientation o = Orientation::FromExif(c.tag);
        EXPECT_EQ(o.UprightWidth(3, 2), c.width) << c.tag;
        EXPECT_EQ(o.UprightHeight(3, 2), c.height) << c.tag;
        const int x = o.reverseX ? 2 : 0, y = o.reverseY ? 1 : 0;
        EXPECT_EQ(o.transposed ? y : x, c.u) << c.tag;
        EXPECT_EQ(o.transposed ? x : y, c.v) << c.tag;
        EXPECT_EQ(o.IsIdentity(), c.tag == 1);
    }
    EXPECT_TRUE(Orientation::FromExif(0).IsIdentity());
    EXPECT_TRUE(Orientation::FromExif(9).IsIdentity());
}
