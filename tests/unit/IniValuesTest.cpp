#include "settings/IniValues.h"

#include "settings/Settings.h"

#include <gtest/gtest.h>

namespace {

std::string Show(const std::wstring& text) { return std::string(text.begin(), text.end()); }

}  // namespace

TEST(IniValues, ReadsIntegersInEveryAcceptedForm)
{
    struct Case {
        const wchar_t* text;
        std::int32_t value;
    };
    const Case cases[] = {
        {L"0", 0},
        {L"4", 4},
        {L"261", 261},
        {L"-1", -1},
        {L"+5", 5},
        {L"   12", 12},
        {L"007", 7},
        {L"2147483647", 2147483647},
        {L"-2147483648", INT32_MIN},
        {L"0x3", 3},
        {L"0X3", 3},
        {L"$3", 3},
        {L"x3", 3},
        {L"X3", 3},
        {L"$fF", 255},
        {L"0xFFFFFFFF", -1},
        {L"$80000000", INT32_MIN},
        {L"$7fffffff", INT32_MAX},
        {L"0x00000000010", 16},
        {L"-$10", -16},
        {L"-0x1", -1},
        {L"-0xFFFFFFFF", 1},
        {L"-$80000000", INT32_MIN},
        {L"+x10", 16},
        {L"  -x10", -16},
    };
    for (const Case& c : cases) {
        const auto value = ParseIniInteger(c.text);
        ASSERT_TRUE(value.has_value()) << Show(c.text);
        EXPECT_EQ(*value, c.value) << Show(c.text);
    }
}

TEST(IniValues, AnythingElseGivesTheDefault)
{
    const wchar_t* const cases[] = {
        L"", L" ", L"abc", L"3.0", L"3.5", L"1e3", L"2147483648", L"-2147483649", L"99999999999999999999",
        L"- 5", L"+ 5", L"1 2", L"12 ", L"\t12", L"+", L"-", L"+-5", L"--5", L"$", L"x", L"0x", L"-0x", L"$ 1",
        L"0x1g", L"$100000000", L"0x1FFFFFFFF", L"5x", L"0$5", L"00x5", L"true", L"yes", L"\x0661",
        L"\xFF11\xFF12",  // full-width digits
    };
    for (const wchar_t* text : cases) {
        EXPECT_FALSE(ParseIniInteger(text).has_value()) << Show(text);
        EXPECT_EQ(IniToInteger(text, 4), 4) << Show(text);
    }
}

TEST(IniValues, ByteFieldsKeepTheLowEightBits)
{
    struct Case {
        const wchar_t* text;
        std::uint8_t stored;
    };
    const Case cases[] = {
        {L"261", 5}, {L"-1", 255}, {L"0x3", 3}, {L"$3", 3}, {L"x3", 3}, {L"abc", 4},
        {L"3.0", 4}, {L"", 4},     {L"2147483648", 4}, {L"17", 17}, {L"257", 1}, {L"200", 200},
        {L"0", 0},   {L"-256", 0}, {L"0xFFFFFF05", 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LowByte(IniToInteger(c.text, 4)), c.stored) << Show(c.text);
}

TEST(IniValues, BooleansAreIntegersOtherThanZero)
{
    struct Case {
        const wchar_t* text;
        bool def;
        bool value;
    };
    const Case cases[] = {
        {L"1", false, true},     {L"-1", false, true},    {L"2", false, true},   {L"0x10", false, true},
        {L"0", true, false},     {L"$0", true, false},    {L"true", false, false}, {L"yes", false, false},
        {L"abc", true, true},    {L"", true, true},       {L"", false, false},   {L"0x100", false, true},
        {L"256", false, true},   {L"0.0", true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IniToBool(c.text, c.def), c.value) << Show(c.text) << " default " << c.def;
}

TEST(IniValues, WritesPlainDecimalAndOneOrZero)
{
    EXPECT_EQ(IniFromInteger(0), L"0");
    EXPECT_EQ(IniFromInteger(16777215), L"16777215");
    EXPECT_EQ(IniFromInteger(-16), L"-16");
    EXPECT_EQ(IniFromInteger(INT32_MIN), L"-2147483648");
    EXPECT_EQ(IniFromInteger(LowByte(-1)), L"255");
    EXPECT_EQ(IniFromBool(true), L"1");
    EXPECT_EQ(IniFromBool(false), L"0");
    // What is written reads back as the same value.
    for (std::int32_t v : {0, 1, -1, 255, INT32_MAX, INT32_MIN, 123456789})
        EXPECT_EQ(ParseIniInteger(IniFromInteger(v)), v);
}

TEST(IniValues, FontNamesAreCutToThirtyOneCharacters)
{
    EXPECT_EQ(CutFontName(L"Arial"), L"Arial");
    EXPECT_EQ(CutFontName(std::wstring(31, L'a')), std::wstring(31, L'a'));
    EXPECT_EQ(CutFontName(L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn"), L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcde");
    EXPECT_EQ(CutFontName(L""), L"");
}
