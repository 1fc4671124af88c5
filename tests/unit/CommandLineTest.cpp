#include "core/CommandLine.h"

#include <gtest/gtest.h>

TEST(CommandLine, SplitsLikeTheProgramAlwaysHas)
{
    struct Case {
        const wchar_t* line;
        std::vector<std::wstring> arguments;
    };
    const Case cases[] = {
        {L"Velmora.exe", {L"Velmora.exe"}},
        {L"\"C:\\Games\\CS 1.6\\Velmora.exe\" \"/setbg\" \"C:\\My Pictures\\a b.jpg\"",
         {L"C:\\Games\\CS 1.6\\Velmora.exe", L"/setbg", L"C:\\My Pictures\\a b.jpg"}},
        {L"v  /SetBg\tx.bmp", {L"v", L"/SetBg", L"x.bmp"}},
        {L"v \"\" /setbg", {L"v", L"/setbg"}},
        {L"v \"\"\"\" x", {L"v", L"x"}},
        {L"v a\"b c\"d\"e\"", {L"v", L"ab cde"}},
        {L"v \"unterminated arg", {L"v", L"unterminated arg"}},
        {L"v \x01x\x1f" L"y", {L"v", L"x", L"y"}},
        {L"v \"\"x", {L"v", L"x"}},
        {L"v x\"\"", {L"v", L"x"}},
        {L"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitCommandLine(c.line), c.arguments) << c.line;
}

TEST(CommandLine, MissingArgumentsReadAsEmpty)
{
    const auto arguments = SplitCommandLine(L"v /setbg");
    EXPECT_EQ(Argument(arguments, 1), L"/setbg");
    EXPECT_EQ(Argument(arguments, 2), L"");
}

TEST(CommandLine, OnlyWholeLowerCaseSwitchesMatch)
{
    struct Row {
        const wchar_t* text;
    };
    const Row switches[] = {{L"/setbg"}, {L"/associate"}, {L"/resetassociated"}, {L"/placeshortcut"}};
    for (const Row& row : switches)
        EXPECT_EQ(MatchSwitch(switches, row.text), &row) << row.text;
    for (const wchar_t* other : {L"-setbg", L"/setbg:", L" /setbg", L"/setb", L"/setbgx", L"", L"photo.jpg"})
        EXPECT_EQ(MatchSwitch(switches, other), nullptr) << other;
}
