/*
 * Looks up texts by language and id, and picks the language to use. A language selects its row of
 * kLanguages, and that row's table is indexed by the id. Text and TextWith go through the one
 * shared variable current, so SetLanguage affects only the lookups made after it.
 */
#include "text/Texts.h"


extern const TextTable kRussianTexts;
extern const TextTable kEnglishTexts;

namespace {

struct LanguageDef {
    Language language;
    const wchar_t* code;
    std::uint16_t identifier;  // primary language and sublanguage
    const TextTable* texts;
};
const LanguageDef kLanguages[] = {
    {Language::Russian, L"ru", 0x0419, &kRussianTexts},
    {Language::English, L"en", 0x0409, &kEnglishTexts},
};
// The language of a Windows whose language the program does not speak.
constexpr Language kOtherWindows = Language::English;

const LanguageDef& DefOf(Language language)
{
    for (const LanguageDef& def : kLanguages)
        if (def.language == language)
            return def;
    // A value without a row falls back to the first one, Russian.
    return kLanguages[0];
}

// The low ten bits hold the primary language, so regional variants match: 0x0809 and 0x0409 both
// give 0x09.
constexpr std::uint16_t PrimaryLanguage(std::uint16_t identifier) { return identifier & 0x3FF; }

// Upper case of the letters the tables use, Latin and Cyrillic, the same on
// every system whatever its locale.
wchar_t Upper(wchar_t c)
{
    if ((c >= L'a' && c <= L'z') || (c >= 0x0430 && c <= 0x044F))
        return static_cast<wchar_t>(c - 0x20);
    // This Cyrillic block lies 0x50 above its capitals, not 0x20: ё, 0x0451, becomes Ё, 0x0401.
    if (c >= 0x0450 && c <= 0x045F)
        return static_cast<wchar_t>(c - 0x50);
    return c;
}

bool SameCode(std::wstring_view setting, std::wstring_view code)
{
    if (setting.size() != code.size())
        return false;
    for (std::size_t i = 0; i < code.size(); ++i)
        if (Upper(setting[i]) != Upper(code[i]))
            return false;
    return true;
}

Language current = Language::Russian;

}  // namespace

std::optional<Language> NamedLanguage(std::wstring_view setting)
{
    for (const LanguageDef& def : kLanguages)
        if (SameCode(setting, def.code))
            return def.language;
    return std::nullopt;
}

Language ChooseLanguage(std::wstring_view setting, std::uint16_t windowsLanguage)
{
    if (const std::optional<Language> named = NamedLanguage(setting))
        return *named;
    for (const LanguageDef& def : kLanguages)
        if (PrimaryLanguage(def.identifier) == PrimaryLanguage(windowsLanguage))
            return def.language;
    return kOtherWindows;
}

const wchar_t* LanguageCode(Language language) { return DefOf(language).code; }

std::uint16_t LanguageIdentifier(Language language) { return DefOf(language).identifier; }

void SetLanguage(Language language) { current = language; }

Language CurrentLanguage() { return current; }

const wchar_t* TextIn(Language language, TextId id)
{
    return (*DefOf(language).texts)[static_cast<std::size_t>(id)];
}

const wchar_t* Text(TextId id) { return TextIn(current, id); }

std::wstring TextWith(TextId id, std::wstring_view value)
{
    std::wstring text = Text(id);
    // Only the first "%s" is replaced, and the value goes in as it is, so a percent sign within it
    // stays harmless text.
    if (const std::size_t at = text.find(L"%s"); at != std::wstring::npos)
        text.replace(at, 2, value);
    return text;
}

std::wstring AccessKeys(std::wstring_view caption)
{
    std::wstring keys;
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != L'&')
            continue;
        if (caption[i + 1] != L'&')
            keys += Upper(caption[i + 1]);
        // Steps over the character after the mark, so the second half of "&&" can't start a new
        // mark: "A&&B&c" gives only "C".
        ++i;
    }
    return keys;
}

std::wstring WithoutAccessKeys(std::wstring_view caption)
{
    std::wstring text;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        // Skipping the mark and then adding what follows turns "&&" into "&"; a lone "&" at the
        // very end is kept.
        if (caption[i] == L'&' && i + 1 < caption.size())
            ++i;
        text += caption[i];
    }
    return text;
}
