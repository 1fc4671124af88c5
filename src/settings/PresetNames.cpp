#include "settings/PresetNames.h"

namespace {

const wchar_t kPrefix[] = L"pr:";
constexpr std::size_t kPrefixLength = 3;

wchar_t LowerLetter(wchar_t c)
{
    if (c >= L'A' && c <= L'Z')
        return static_cast<wchar_t>(c + (L'a' - L'A'));
    if (c >= 0x0410 && c <= 0x042F)  // А..Я
        return static_cast<wchar_t>(c + 0x20);
    if (c >= 0x0400 && c <= 0x040F)  // Ѐ..Џ: Ё, Ђ, Ѓ, Є, Ѕ, І, Ї, Ј, Љ, Њ, Ћ, Ќ, Ў, Џ
        return static_cast<wchar_t>(c + 0x50);
    if (c == 0x0490)                 // Ґ
        return 0x0491;
    return c;
}

}  // namespace

std::wstring PresetSection(const std::wstring& name) { return kPrefix + name; }

bool IsPresetSection(const std::wstring& section)
{
    return LowerCp1251(section.substr(0, kPrefixLength)) == kPrefix;
}

std::wstring PresetNameOf(const std::wstring& section)
{
    return section.size() > kPrefixLength ? section.substr(kPrefixLength) : std::wstring();
}

std::wstring LowerCp1251(std::wstring text)
{
    for (wchar_t& c : text)
        c = LowerLetter(c);
    return text;
}

bool SamePresetName(const std::wstring& a, const std::wstring& b) { return LowerCp1251(a) == LowerCp1251(b); }
