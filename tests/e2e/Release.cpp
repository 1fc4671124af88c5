#include "Driver.h"

#include <gtest/gtest.h>

#include <cwchar>

// The version resources that Explorer's Properties and the SmartScreen prompt
// show of the two programs a player gets (the About box is the MainWindow
// suite's).
namespace {

struct VersionResource {
    std::vector<std::uint8_t> bytes;

    explicit VersionResource(const std::wstring& exe)
    {
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &ignored);
        bytes.resize(size);
        if (size == 0 || !GetFileVersionInfoW(exe.c_str(), 0, size, bytes.data()))
            bytes.clear();
    }
    template <typename T>
    const T* Query(const std::wstring& path, UINT* length = nullptr) const
    {
        void* value = nullptr;
        UINT n = 0;
        if (bytes.empty() || !VerQueryValueW(bytes.data(), path.c_str(), &value, &n) || n == 0)
            return nullptr;
        if (length)
            *length = n;
        return static_cast<const T*>(value);
    }
    std::wstring String(const wchar_t* block, const wchar_t* name) const
    {
        const auto* text = Query<wchar_t>(std::wstring(L"\\StringFileInfo\\") + block + L"\\" + name);
        return text ? std::wstring(text) : std::wstring();
    }
};

TEST(Release, VersionResourcesOfBothProgramsInRussianAndEnglish)
{
    const std::wstring version = ReleaseVersion();
    unsigned major = 0, minor = 0, patch = 0;
    ASSERT_EQ(swscanf(version.c_str(), L"%u.%u.%u", &major, &minor, &patch), 3) << Narrow(version);

    for (const wchar_t* exe : {L"Velmora.exe", L"MakeStockPackage.exe"}) {
        SCOPED_TRACE(Narrow(exe));
        const VersionResource resource(TestProgramFolder() + exe);
        ASSERT_FALSE(resource.bytes.empty());

        const auto* fixed = resource.Query<VS_FIXEDFILEINFO>(L"\\");
        ASSERT_NE(fixed, nullptr);
        EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
        EXPECT_EQ(fixed->dwFileVersionMS, (major << 16) | minor);
        EXPECT_EQ(fixed->dwFileVersionLS, patch << 16);
        EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
        EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
        EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

        UINT length = 0;
        const auto* languages = resource.Query<WORD>(L"\\VarFileInfo\\Translation", &length);
        ASSERT_NE(languages, nullptr);
        std::vector<std::pair<WORD, WORD>> pairs;
        for (UINT i = 0; i + 1 < length / sizeof(WORD); i += 2)
            pairs.emplace_back(languages[i], languages[i + 1]);
        EXPECT_EQ(pairs, (std::vector<std::pair<WORD, WORD>>{{0x0419, 1200}, {0x0409, 1200}}));

        for (const wchar_t* block : {L"041904b0", L"040904b0"}) {
            SCOPED_TRACE(Narrow(block));
            EXPECT_EQ(resource.String(block, L"ProductName"), L"CS Velmora");
            EXPECT_EQ(resource.String(block, L"ProductVersion"), version);
            EXPECT_EQ(resource.String(block, L"FileVersion"), version);
            EXPECT_EQ(resource.String(block, L"OriginalFilename"), exe);
            EXPECT_EQ(resource.String(block, L"LegalCopyright").rfind(L"\x00A9 ", 0), 0u);
            EXPECT_FALSE(resource.String(block, L"FileDescription").empty());
            EXPECT_FALSE(resource.String(block, L"CompanyName").empty());
        }
        // The Russian block is in Russian, not a copy of the English one.
        const std::wstring russian = resource.String(L"041904b0", L"FileDescription");
        EXPECT_NE(russian, resource.String(L"040904b0", L"FileDescription"));
        EXPECT_NE(russian.find_first_of(L"абвгдеёжзийклмнопрстуфхцчшщъыьэюя"), std::wstring::npos) << Narrow(russian);
    }
}

}  // namespace
