#include <gtest/gtest.h>

#include "settings/PresetNames.h"

TEST(PresetNames, RecognisesPresetSectionsByTheirLowerCasedPrefix)
{
    struct Case {
        const wchar_t* section;
        bool preset;
        const wchar_t* name;
    } cases[] = {
        {L"pr:Sunset", true, L"Sunset"},
        {L"PR:Night", true, L"Night"},
        {L"Pr:Night", true, L"Night"},
        {L"pR: blanks kept ", true, L" blanks kept "},
        {L"pr:", true, L""},
        {L"pr", false, L""},
        {L"p", false, L""},
        {L"", false, L""},
        {L"Config", false, L""},
        {L"pr;x", false, L""},
        {L" pr:x", false, L""},
        {L"\u0420r:x", false, L""},  // Cyrillic Р is not Latin P
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsPresetSection(c.section), c.preset) << testing::PrintToString(std::wstring(c.section));
        if (c.preset)
            EXPECT_EQ(PresetNameOf(c.section), c.name);
    }
    EXPECT_EQ(PresetSection(L"Night"), L"pr:Night");
    EXPECT_EQ(PresetSection(L""), L"pr:");
}

TEST(PresetNames, ComparesNamesAfterCodePageLowerCasing)
{
    EXPECT_TRUE(SamePresetName(L"Sunset", L"SUNSET"));
    EXPECT_TRUE(SamePresetName(L"sunset", L"SuNsEt"));
    // Cyrillic, including the letters outside А..Я.
    EXPECT_TRUE(SamePresetName(L"\u041D\u043E\u0447\u044C", L"\u043D\u041E\u0427\u042C"));  // Ночь / нОЧЬ
    EXPECT_TRUE(SamePresetName(L"\u0401\u0416", L"\u0451\u0436"));                          // ЁЖ / ёж
    EXPECT_TRUE(SamePresetName(L"\u0406\u0407\u0404\u040E\u0490", L"\u0456\u0457\u0454\u045E\u0491"));
    // Nothing else is folded: blanks count, and Latin is not Cyrillic.
    EXPECT_FALSE(SamePresetName(L"Sunset", L"Sunset "));
    EXPECT_FALSE(SamePresetName(L"Sunset", L"Sunset2"));
    EXPECT_FALSE(SamePresetName(L"p", L"\u0440"));
    EXPECT_TRUE(SamePresetName(L"", L""));
    EXPECT_EQ(LowerCp1251(L"AZaz09[]@\u042F\u0410"), L"azaz09[]@\u044F\u0430");
}
