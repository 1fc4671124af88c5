#include <gtest/gtest.h>

#include "ExifSegments.h"
#include "JpegSamples.h"
#include "StretchSamples.h"
#include "canvas/CanvasStretch.h"
#include "decode/jpeg/JpegDecoder.h"

namespace {

// An APP1 segment with this payload, put right after the start-of-image marker.
std::vector<std::uint8_t> WithApp1(std::vector<std::uint8_t> jpeg, const std::vector<std::uint8_t>& payload)
{
    const std::size_t length = payload.size() + 2;
    std::vector<std::uint8_t> segment = {0xFF, 0xE1, static_cast<std::uint8_t>(length >> 8),
                                         static_cast<std::uint8_t>(length)};
    segment.insert(segment.end(), payload.begin(), payload.end());
    jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
    return jpeg;
}

std::vector<std::uint8_t> SamplePhoto(int w, int h)
{
    return MakeJpeg(w, h, false, 90, [](int x, int y, std::uint8_t* rgb) {
        rgb[0] = static_cast<std::uint8_t>(x * 5);
        rgb[1] = static_cast<std::uint8_t>(y * 3);
        rgb[2] = static_cast<std::uint8_t>((x ^ y) * 7);
    });
}

int Decode(const std::vector<std::uint8_t>& jpeg, Recorder& sink, ExifTurn turn)
{
    MemoryStream stream(jpeg.data(), jpeg.size());
    return DecodeJpeg(stream, sink, JpegLimits(), turn);
}

bool Same(Orientation a, Orientation b)
{
    return a.transposed == b.transposed && a.reverseX == b.reverseX && a.reverseY == b.reverseY;
}

}  // namespace

TEST(JpegOrientation, TheTagTurnsThePictureOnlyWhenAsked)
{
    const auto plain = SamplePhoto(48, 32);
    Recorder stored;
    ASSERT_EQ(Decode(plain, stored, ExifTurn::Ignore), 0);
    for (int tag = 1; tag <= 8; ++tag)
        for (bool bigEndian : {false, true}) {
            const auto jpeg = WithApp1(plain, OrientedSegment(tag, bigEndian));
            Recorder asked, ignored;
            ASSERT_EQ(Decode(jpeg, asked, ExifTurn::Apply), 0);
            ASSERT_EQ(Decode(jpeg, ignored, ExifTurn::Ignore), 0);
            EXPECT_EQ(asked.turned, tag != 1) << tag;
            EXPECT_TRUE(Same(asked.orientation, tag == 1 ? Orientation() : Orientation::FromExif(tag))) << tag;
            EXPECT_FALSE(ignored.turned) << tag;
            // The rows come as stored either way, and the sink is finished once.
            EXPECT_EQ(asked.rows.image.pixels, stored.rows.image.pixels) << tag;
            EXPECT_EQ(ignored.rows.image.pixels, stored.rows.image.pixels) << tag;
            EXPECT_EQ(asked.begun, 1);
            EXPECT_EQ(asked.finished, 1);
            EXPECT_EQ(ignored.finished, 1);
        }
}

TEST(JpegOrientation, TheFirstExifSegmentCounts)
{
    const auto plain = SamplePhoto(16, 16);
    const std::vector<std::uint8_t> xmp = {'h', 't', 't', 'p', ':', '/', '/', 'n', 's', 0};
    const struct {
        const char* what;
        std::vector<std::uint8_t> jpeg;
        int tag;
    } cases[] = {
        // Segments are put in front, so the last one named comes first.
        {"after an XMP segment", WithApp1(WithApp1(plain, OrientedSegment(6)), xmp), 6},
        {"before an XMP segment", WithApp1(WithApp1(plain, xmp), OrientedSegment(8, true)), 8},
        {"two Exif segments", WithApp1(WithApp1(plain, OrientedSegment(3)), OrientedSegment(5)), 5},
        {"a broken one first", WithApp1(WithApp1(plain, OrientedSegment(3)), OrientedSegment(12)), 1},
        {"a long one", WithApp1(plain, [] {
             auto s = ExifSegment(false).Ifd({{kOrientationTag, kShort, 1, 7}}).bytes;
             s.resize(65533, 0xAA);
             return s;
         }()), 7},
        {"an empty one", WithApp1(WithApp1(plain, OrientedSegment(2)), {}), 2},
    };
    for (const auto& c : cases) {
        Recorder sink;
        ASSERT_EQ(Decode(c.jpeg, sink, ExifTurn::Apply), 0) << c.what;
        EXPECT_TRUE(Same(sink.orientation, c.tag == 1 ? Orientation() : Orientation::FromExif(c.tag))) << c.what;
        EXPECT_EQ(sink.turned, c.tag != 1) << c.what;
    }
}

TEST(JpegOrientation, DamagedFilesFailAsWithoutIt)
{
    // Every cut of a file with an Exif segment, and bogus segment lengths,
    // end as they do when the tag is not read.
    const auto jpeg = WithApp1(SamplePhoto(16, 16), OrientedSegment(6));
    std::vector<std::vector<std::uint8_t>> damaged;
    for (std::size_t n = 0; n < 120; ++n)
        damaged.emplace_back(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(n));
    for (std::uint8_t length : {0, 1, 2, 3, 0xFF}) {
        auto bad = jpeg;
        bad[4] = length == 0xFF ? 0xFF : 0;
        bad[5] = length;
        damaged.push_back(bad);
    }
    for (const auto& bytes : damaged) {
        Recorder asked, ignored;
        const int code = Decode(bytes, ignored, ExifTurn::Ignore);
        EXPECT_EQ(Decode(bytes, asked, ExifTurn::Apply), code) << bytes.size();
        EXPECT_EQ(asked.finished, code == 0 ? 1 : 0);
        EXPECT_EQ(ignored.finished, code == 0 ? 1 : 0);
    }
}

TEST(JpegOrientation, ATurnedPhotoIsDrawnUpright)
{
    const auto plain = SamplePhoto(1234, 987);
    Recorder stored;
    ASSERT_EQ(Decode(plain, stored, ExifTurn::Ignore), 0);
    for (int tag : {3, 6, 8}) {
        const Image upright = ShowUpright(stored.rows.image, tag);
        for (StretchOptions options : {StretchOptions{false, kStretch}, StretchOptions{true, kFill}, StretchOptions{true, kFit}}) {
            Image drawn(800, 600, kWhite), expected(800, 600, kWhite);
            CanvasStretch fromFile(drawn, options), fromUpright(expected, options);
            const auto jpeg = WithApp1(plain, OrientedSegment(tag));
            MemoryStream stream(jpeg.data(), jpeg.size());
            ASSERT_EQ(DecodeJpeg(stream, fromFile, JpegLimits(), ExifTurn::Apply), 0);
            ASSERT_TRUE(Feed(fromUpright, upright));
            EXPECT_EQ(drawn.pixels, expected.pixels) << tag << (options.smooth ? " smooth" : " nearest");
        }
    }
}
