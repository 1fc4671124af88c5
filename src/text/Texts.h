#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/TextId.h"

// The program's texts in the languages it speaks. Each language is one table
// of rows, the names of text/TextId.h with their texts, in any order.

enum class Language { Russian, English };

struct TextRow {
    TextId id;
    const wchar_t* text;
};

constexpr std::size_t kTextCount = static_cast<std::size_t>(TextId::Count);
using TextTable = std::array<const wchar_t*, kTextCount>;

// True when the rows give every name exactly once, each with a text: each
// table's static_assert, so that a table that lacks a text does not build.
template <std::size_t N>
constexpr bool IsCompleteTable(const TextRow (&rows)[N])
{
    std::array<int, kTextCount> seen{};
    for (const TextRow& row : rows) {
        const auto index = static_cast<std::size_t>(row.id);
        if (index >= kTextCount || !row.text)
            return false;
        ++seen[index];
    }
    for (const int count : seen)
        if (count != 1)
            return false;
    return true;
}

// The rows as a table indexed by name.
template <std::size_t N>
constexpr TextTable ByName(const TextRow (&rows)[N])
{
    TextTable table{};
    for (const TextRow& row : rows)
        table[static_cast<std::size_t>(row.id)] = row.text;
    return table;
}

// The language of the Language key ("ru", "en", without regard to case)
// when it names one; otherwise that of Windows' display language, given as
// its language identifier: Russian for Russian, English for any other.
Language ChooseLanguage(std::wstring_view setting, std::uint16_t windowsLanguage);
// The language the key names, if it names one.
std::optional<Language> NamedLanguage(std::wstring_view setting);
// The key's value for a language, as the settings dialog writes it.
const wchar_t* LanguageCode(Language language);
// The language identifier of a language, as Windows' own texts are chosen by.
std::uint16_t LanguageIdentifier(Language language);

// The language every text is shown in from now on; Russian until set.
void SetLanguage(Language language);
Language CurrentLanguage();

// A text in a language, or in the current one.
const wchar_t* TextIn(Language language, TextId id);
const wchar_t* Text(TextId id);
// A text with `value` in place of its "%s".
std::wstring TextWith(TextId id, std::wstring_view value);
// The letters of access keys: the one after each single "&", upper-cased;
// "&&" is a plain "&".
std::wstring AccessKeys(std::wstring_view caption);
// The caption without its access key marks, as it reads.
std::wstring WithoutAccessKeys(std::wstring_view caption);
