#include <gtest/gtest.h>

#include "core/ExtendedPath.h"

namespace {

// A path and what the function under test makes of it.
struct PathCase {
    std::wstring path;
    std::wstring expected;
};

}  // namespace

TEST(ExtendedPath, OnlyLongFullPathsTakeTheExtendedForm)
{
    const std::wstring deep(260, L'a');
    const PathCase cases[] = {
        {L"C:\\Games\\CS\\Velmora.cfg", L"C:\\Games\\CS\\Velmora.cfg"},
        {L"C:\\" + std::wstring(244, L'a'), L"C:\\" + std::wstring(244, L'a')},
        {L"C:\\" + std::wstring(245, L'a'), L"\\\\?\\C:\\" + std::wstring(245, L'a')},
        {L"d:\\" + deep, L"\\\\?\\d:\\" + deep},
        {L"\\\\server\\share\\" + deep, L"\\\\?\\UNC\\server\\share\\" + deep},
        {L"\\\\?\\C:\\" + deep, L"\\\\?\\C:\\" + deep},
        {L"\\\\.\\C:\\" + deep, L"\\\\.\\C:\\" + deep},
        {L"relative\\" + deep, L"relative\\" + deep},
        {L"C:" + deep, L"C:" + deep},
    };
    for (const PathCase& c : cases)
        EXPECT_EQ(ExtendedForm(c.path), c.expected) << c.path.size();
}

TEST(ExtendedPath, NtFormOfEachKindOfFullPath)
{
    const std::wstring deep(300, L'a');
    const PathCase cases[] = {
        {L"C:\\Games\\CS\\800_1_a_loading.tga", L"\\??\\C:\\Games\\CS\\800_1_a_loading.tga"},
        {L"d:\\" + deep, L"\\??\\d:\\" + deep},
        {L"\\\\server\\share\\x.tga", L"\\??\\UNC\\server\\share\\x.tga"},
        {L"\\\\?\\C:\\" + deep, L"\\??\\C:\\" + deep},
        {L"\\\\?\\UNC\\server\\share\\" + deep, L"\\??\\UNC\\server\\share\\" + deep},
        {L"\\\\.\\C:\\x.tga", L"\\??\\C:\\x.tga"},
        {L"relative\\x.tga", L""},
        {L"C:x.tga", L""},
        {L"\\x.tga", L""},
        {L"", L""},
    };
    for (const PathCase& c : cases)
        EXPECT_EQ(NtForm(c.path), c.expected) << c.path.size();
}
