#include <gtest/gtest.h>

#include "conversion/IconDirectory.h"
#include "conversion/PictureKind.h"

TEST(PictureKind, ChosenByTheExtensionOfTheNameItself)
{
    const struct {
        const wchar_t* path;
        PictureKind kind;
        const wchar_t* extension;
    } cases[] = {
        {L"C:\\pics\\photo.bmp", PictureKind::Bitmap, L"bmp"},
        {L"PHOTO.JPG", PictureKind::Jpeg, L"JPG"},
        {L"photo.jpeg", PictureKind::Jpeg, L"jpeg"},
        {L"a.Emf", PictureKind::EnhancedMetafile, L"Emf"},
        {L"a.wmf", PictureKind::WindowsMetafile, L"wmf"},
        {L"a.ICO", PictureKind::Icon, L"ICO"},
        {L"photo.pcx", PictureKind::Unknown, L"pcx"},
        {L"PHOTO.PCX", PictureKind::Unknown, L"PCX"},
        {L"C:\\my.pics\\photo", PictureKind::Unknown, L""},
        {L"photo.jpg.txt", PictureKind::Unknown, L"txt"},
        {L"photo.", PictureKind::Unknown, L""},
        {L"C:photo.bmp", PictureKind::Bitmap, L"bmp"},
        {L"dir.bmp/photo", PictureKind::Unknown, L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KindOfPicture(c.path), c.kind);
        EXPECT_EQ(PictureExtension(c.path), c.extension);
    }
}

TEST(IconDirectory, FirstImageMustLieInsideTheFile)
{
    std::vector<std::uint8_t> ico = {0, 0, 1, 0, 1, 0, 0, 48, 0, 0, 1, 0, 32, 0, 4, 0, 0, 0, 22, 0, 0, 0, 1, 2, 3, 4};
    IconImage image;
    ASSERT_TRUE(FindFirstIconImage(ico.data(), ico.size(), image));
    EXPECT_EQ(image.width, 256);
    EXPECT_EQ(image.height, 48);
    EXPECT_EQ(image.offset, 22u);
    EXPECT_EQ(image.size, 4u);
    ico[14] = 5;   // one byte too many
    EXPECT_FALSE(FindFirstIconImage(ico.data(), ico.size(), image));
    ico[14] = 4;
    ico[2] = 2;    // a cursor file
    EXPECT_FALSE(FindFirstIconImage(ico.data(), ico.size(), image));
}
