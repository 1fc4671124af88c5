#include "ConfigFiles.h"

#include <windows.h>

#include <optional>

#include "Files.h"
#include "Text.h"

namespace {

// The text in the ANSI code page, or nothing when it does not fit.
std::optional<std::string> ToAnsi(const std::wstring& text)
{
    if (text.empty())
        return std::string();
    BOOL lost = FALSE;
    int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()), nullptr,
                                0, nullptr, &lost);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()), out.data(), n,
                        nullptr, &lost);
    if (lost)
        return std::nullopt;
    return out;
}

std::vector<std::wstring> Lines(const std::wstring& text)
{
    std::vector<std::wstring> lines;
    std::wstring line;
    for (wchar_t c : text) {
        if (c == L'\n') {
            lines.push_back(line);
            line.clear();
        } else if (c != L'\r') {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

bool SameText(const std::wstring& a, const std::wstring& b)
{
    return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// The name of a "[section]" line, or nothing for any other line.
std::optional<std::wstring> SectionName(const std::wstring& line)
{
    if (line.empty() || line[0] != L'[')
        return std::nullopt;
    return line.substr(1, line.find(L']') - 1);
}

}  // namespace

// Read off the file a first run writes: written out here, not made from the
// program's own table of keys, so that a wrong key, default or order shows.
extern const std::string kDefaults =
    "[Config]\r\n"
    "Flip=0\r\n"
    "Colors=4\r\n"
    "Text=0\r\n"
    "Text_value=\r\n"
    "font.color=16777215\r\n"
    "font.name=Arial\r\n"
    "font.size=12\r\n"
    "font.style=0\r\n"
    "textpos.x=15\r\n"
    "textpos.y=15\r\n"
    "RunParam=- console -game cstrike -w 800 -gl -noforcemaccel -noforcemparms -noforcemsbd\r\n"
    "Brightness=50\r\n"
    "Contrast=3\r\n"
    "RunParamEn=1\r\n"
    "AutoRotate=1\r\n"
    "Smooth=0\r\n"
    "Framing=0\r\n"
    "FitColor=0\r\n"
    "CropX=50\r\n"
    "CropY=50\r\n"
    "HdWidth=0\r\n"
    "HdHeight=0\r\n"
    "LastPicture=\r\n";

std::string DefaultsFile() { return UnicodeFile(Widen(kDefaults)); }

std::string UnicodeFile(const std::wstring& text)
{
    std::string bytes = "\xFF\xFE";
    for (wchar_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>((c >> 8) & 0xFF);
    }
    return bytes;
}

std::wstring ConfigText(const std::string& bytes)
{
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
        std::wstring text;
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            text += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                         static_cast<unsigned char>(bytes[i + 1]) << 8);
        return text;
    }
    return Widen(bytes, CP_ACP);
}

void WriteConfigText(const GameFolder& game, const std::wstring& text)
{
    const std::optional<std::string> ansi = ToAnsi(text);
    WriteText(game.Config(), ansi ? *ansi : UnicodeFile(text));
}

std::wstring ReadConfig(const GameFolder& game)
{
    if (!FileExists(game.Config()))
        return {};
    return ConfigText(ReadText(game.Config()));
}

std::wstring ConfigValue(const std::wstring& config, const std::wstring& section, const std::wstring& key)
{
    bool inside = false;
    for (const std::wstring& line : Lines(config)) {
        if (const auto name = SectionName(line)) {
            inside = SameText(*name, section);
            continue;
        }
        const auto equals = line.find(L'=');
        if (inside && equals != std::wstring::npos && SameText(line.substr(0, equals), key))
            return line.substr(equals + 1);
    }
    return L"<none>";
}

std::vector<std::wstring> ConfigSections(const std::wstring& config)
{
    std::vector<std::wstring> sections;
    for (const std::wstring& line : Lines(config))
        if (const auto name = SectionName(line))
            sections.push_back(*name);
    return sections;
}
