#include <gtest/gtest.h>

#include "core/MessageText.h"

TEST(MessageText, OnlyRunsLongerThanTheLimitAreShortened)
{
    const std::wstring longPath = L"C:\\" + std::wstring(300, L'a') + L"\\Velmora.cfg";
    struct Case {
        std::wstring text;
        std::wstring expected;
    } cases[] = {
        {L"Unable to write to C:\\CS\\Velmora.cfg", L"Unable to write to C:\\CS\\Velmora.cfg"},
        {L"", L""},
        {std::wstring(20, L'x'), std::wstring(20, L'x')},
        {std::wstring(21, L'x'), std::wstring(6, L'x') + L"\x2026" + std::wstring(13, L'x')},
        {L"a\r" + std::wstring(25, L'y') + L"  b", L"a\r" + std::wstring(6, L'y') + L"\x2026" + std::wstring(13, L'y') + L"  b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShortenLongRuns(c.text, 20), c.expected);
    const std::wstring shortened = ShortenLongRuns(L"Unable to write to " + longPath);
    EXPECT_EQ(shortened.size(), std::wstring(L"Unable to write to ").size() + 72);
    EXPECT_EQ(shortened.substr(shortened.size() - 12), L"\\Velmora.cfg");
    EXPECT_EQ(shortened.substr(19, 4), L"C:\\a");
}
