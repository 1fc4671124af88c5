#include <gtest/gtest.h>

#include "decode/PictureKind.h"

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
        {L"shot.png", PictureKind::Png, L"png"},
        {L"SHOT.PNG", PictureKind::Png, L"PNG"},
        {L"anim.Gif", PictureKind::Gif, L"Gif"},
        {L"scan.tif", PictureKind::Tiff, L"tif"},
        {L"SCAN.TIFF", PictureKind::Tiff, L"TIFF"},
        {L"photo.webp", PictureKind::Webp, L"webp"},
        {L"PHOTO.WebP", PictureKind::Webp, L"WebP"},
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
