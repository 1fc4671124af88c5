/*
 * Checks how the display language is chosen and what the Russian and English text tables hold. The
 * choice is tested with a setting and a Windows language identifier passed as arguments, so the
 * cases don't depend on the machine. TextIn reads the table of the language it is given, while
 * Text and TextWith follow the current language, which is shared state that a test must put back.
 */
#include <gtest/gtest.h>

#include <string>

#include "text/Texts.h"

namespace {

const Language kLanguages[] = {Language::Russian, Language::English};

bool HasCyrillic(const std::wstring& text)
{
    for (const wchar_t c : text)
        if (c >= 0x0400 && c <= 0x04FF)
            return true;
    return false;
}

// Counts matches that don't overlap, since the search resumes after the whole match. The part must
// not be empty: an empty one is found at the same position again and the loop would never end.
int Count(const std::wstring& text, const std::wstring& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// A table that lacks a text does not pass the check each table is built with.
constexpr TextRow kOneShort[] = {{TextId::DoneStatus, L"Done"}};
static_assert(!IsCompleteTable(kOneShort));

}  // namespace

TEST(Texts, ChooseLanguageFromTheKeyOrWindows)
{
    struct Case {
        const wchar_t* setting;
        std::uint16_t windows;
        Language expected;
    };
    // With no usable key, the expected language follows the low ten bits of the identifier: 0x0419
    // and 0x0819 both give 0x19, Russian, while 0x0422 gives 0x22 and falls to English. A key wins
    // over Windows only as a bare code, in either letter case; a leading space or a longer word
    // leaves the choice to Windows.
    const Case cases[] = {
        {L"", 0x0419, Language::Russian},    // Russian
        {L"", 0x0819, Language::Russian},    // Russian (Moldova)
        {L"", 0x0409, Language::English},    // English (United States)
        {L"", 0x0809, Language::English},    // English (United Kingdom)
        {L"", 0x0416, Language::English},    // Portuguese (Brazil)
        {L"", 0x0415, Language::English},    // Polish
        {L"", 0x0422, Language::English},    // Ukrainian
        {L"", 0x0000, Language::English},
        {L"ru", 0x0409, Language::Russian},
        {L"RU", 0x0409, Language::Russian},
        {L"en", 0x0419, Language::English},
        {L"En", 0x0419, Language::English},
        {L"de", 0x0419, Language::Russian},  // a key naming no language follows Windows
        {L"de", 0x0407, Language::English},
        {L" en", 0x0419, Language::Russian},
        {L"english", 0x0419, Language::Russian},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseLanguage(c.setting, c.windows), c.expected)
            << std::string(c.setting, c.setting + std::wcslen(c.setting)) << " " << c.windows;
}

TEST(Texts, TheKeyValuesNameTheirLanguages)
{
    for (const Language language : kLanguages)
        EXPECT_EQ(NamedLanguage(LanguageCode(language)), language);
    EXPECT_FALSE(NamedLanguage(L"").has_value());
    EXPECT_EQ(LanguageIdentifier(Language::Russian), 0x0419);
    EXPECT_EQ(LanguageIdentifier(Language::English), 0x0409);
}

TEST(Texts, TheCurrentLanguageIsWhatTextShows)
{
    // The language set below would outlast this test, so the old one is restored at the end.
    // EXPECT checks, unlike ASSERT, let a failed test still reach that line.
    const Language before = CurrentLanguage();
    SetLanguage(Language::English);
    EXPECT_STREQ(Text(TextId::DoneStatus), L"Done");
    EXPECT_EQ(TextWith(TextId::ProcessingStatus, L"800_1_a_loading"), L"Processing image \"800_1_a_loading\"...");
    SetLanguage(Language::Russian);
    EXPECT_STREQ(Text(TextId::DoneStatus), L"Готово");
    EXPECT_EQ(TextWith(TextId::FileNotFound, L"cs16img.ipk"), L"Не найден файл \"cs16img.ipk\".");
    // A value that itself holds %s goes in as it is and is not filled a second time.
    EXPECT_EQ(TextWith(TextId::DeletePresetQuestion, L"%s"), L"Удалить настройку %s?");
    SetLanguage(before);
}

// Every language shows a text with the same values in it, and English has
// no Cyrillic but the name of Russian itself.
TEST(Texts, TheTablesAgree)
{
    for (int i = 0; i < static_cast<int>(TextId::Count); ++i) {
        const auto id = static_cast<TextId>(i);
        const std::wstring russian = TextIn(Language::Russian, id);
        const std::wstring english = TextIn(Language::English, id);
        EXPECT_FALSE(english.empty()) << i;
        EXPECT_EQ(Count(english, L"%s"), Count(russian, L"%s")) << i;
        // Only the number of access keys has to agree; the letters may differ between languages.
        EXPECT_EQ(AccessKeys(english).size(), AccessKeys(russian).size()) << i;
        if (id != TextId::LanguageRussian)
            EXPECT_FALSE(HasCyrillic(english)) << i;
    }
}

TEST(Texts, AccessKeys)
{
    EXPECT_EQ(AccessKeys(L"E&xit"), L"X");
    EXPECT_EQ(AccessKeys(L"Вы&ход"), L"Х");
    EXPECT_EQ(AccessKeys(L"&ёлка"), L"Ё");
    // A doubled ampersand stands for a literal one and marks no key, so only the C is found.
    EXPECT_EQ(AccessKeys(L"Fish && &Chips"), L"C");
    EXPECT_EQ(AccessKeys(L"Plain"), L"");
    EXPECT_EQ(WithoutAccessKeys(L"Вос&становить"), L"Восстановить");
    EXPECT_EQ(WithoutAccessKeys(L"Fish && &Chips"), L"Fish & Chips");
}
