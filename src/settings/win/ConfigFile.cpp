#include "settings/win/ConfigFile.h"

#include <windows.h>

#include "core/AppError.h"
#include "core/Settings.h"
#include "core/win/Paths.h"
#include "settings/IniValues.h"

namespace {

// The profile functions cut a value to what fits one buffer of this size.
constexpr DWORD kValueBuffer = 2048;
constexpr DWORD kSectionListBuffer = 16384;

const wchar_t kConfig[] = L"Config";

// The profile functions refuse to write a read-only file, but not where the
// account may write it anyway (Wine run as root); refusing it here keeps the
// outcome the same everywhere.
bool IsReadOnlyFile(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
           !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The profile functions keep the encoding a file has: one that starts as the
// UTF-16 byte-order mark alone is written in UTF-16 from then on, so every
// text survives whatever the system's code page. A file that is there already
// keeps its own, the ANSI code page for files of earlier versions.
void CreateUnicodeFileIfMissing(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    static const unsigned char kMark[] = {0xFF, 0xFE};
    DWORD written = 0;
    WriteFile(file, kMark, sizeof(kMark), &written, nullptr);
    CloseHandle(file);
}

}  // namespace

std::wstring ConfigFilePath() { return ProgramFolder() + L"Velmora.cfg"; }

IniFile::IniFile(std::wstring path) : path_(std::move(path)) {}

IniFile::~IniFile()
{
    // Asks the profile functions to flush what they may hold back; its result
    // does not matter, every write has already reported its own.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, path_.c_str());
}

std::wstring IniFile::ReadString(const std::wstring& section, const std::wstring& key, const std::wstring& def) const
{
    std::wstring buffer(kValueBuffer, L'\0');
    const DWORD length = GetPrivateProfileStringW(section.c_str(), key.c_str(), def.c_str(), buffer.data(),
                                                  kValueBuffer, path_.c_str());
    buffer.resize(length);
    return buffer;
}

std::int32_t IniFile::ReadInteger(const std::wstring& section, const std::wstring& key, std::int32_t def) const
{
    return IniToInteger(ReadString(section, key, L""), def);
}

bool IniFile::ReadBool(const std::wstring& section, const std::wstring& key, bool def) const
{
    return IniToBool(ReadString(section, key, L""), def);
}

void IniFile::WriteString(const std::wstring& section, const std::wstring& key, const std::wstring& value)
{
    if (IsReadOnlyFile(path_))
        throw AppError(L"Unable to write to " + path_);
    CreateUnicodeFileIfMissing(path_);
    if (!WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), path_.c_str()))
        throw AppError(L"Unable to write to " + path_);
}

void IniFile::WriteInteger(const std::wstring& section, const std::wstring& key, std::int32_t value)
{
    WriteString(section, key, IniFromInteger(value));
}

void IniFile::WriteBool(const std::wstring& section, const std::wstring& key, bool value)
{
    WriteString(section, key, IniFromBool(value));
}

std::vector<std::wstring> IniFile::SectionNames() const
{
    std::wstring buffer(kSectionListBuffer, L'\0');
    const DWORD length =
        GetPrivateProfileStringW(nullptr, nullptr, L"", buffer.data(), kSectionListBuffer, path_.c_str());
    // Names are NUL-terminated one after another; a name cut short by the end
    // of the buffer is not a name of the file.
    std::vector<std::wstring> names;
    std::size_t start = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (buffer[i] == L'\0') {
            if (i > start)
                names.push_back(buffer.substr(start, i - start));
            start = i + 1;
        }
    }
    return names;
}

void IniFile::EraseSection(const std::wstring& section)
{
    if (IsReadOnlyFile(path_) || !WritePrivateProfileStringW(section.c_str(), nullptr, nullptr, path_.c_str()))
        throw AppError(L"Unable to write to " + path_);
}

void LoadSettings()
{
    const stdconfig d = DefaultSettings();
    IniFile file;
    Settings.Flip = file.ReadBool(kConfig, L"Flip", d.Flip);
    Settings.Colors = LowByte(file.ReadInteger(kConfig, L"Colors", d.Colors));
    Settings.Text = file.ReadBool(kConfig, L"Text", d.Text);
    Settings.Text_value = file.ReadString(kConfig, L"Text_value", d.Text_value);
    Settings.FontColor = file.ReadInteger(kConfig, L"font.color", d.FontColor);
    Settings.FontName = CutFontName(file.ReadString(kConfig, L"font.name", d.FontName));
    Settings.FontSize = file.ReadInteger(kConfig, L"font.size", d.FontSize);
    Settings.FontStyle = LowByte(file.ReadInteger(kConfig, L"font.style", d.FontStyle));
    Settings.TextPosX = file.ReadInteger(kConfig, L"textpos.x", d.TextPosX);
    Settings.TextPosY = file.ReadInteger(kConfig, L"textpos.y", d.TextPosY);
    Settings.RunParam = file.ReadString(kConfig, L"RunParam", d.RunParam);
    Settings.Brightness = LowByte(file.ReadInteger(kConfig, L"Brightness", d.Brightness));
    Settings.Contrast = LowByte(file.ReadInteger(kConfig, L"Contrast", d.Contrast));
    Settings.RunParamEn = file.ReadBool(kConfig, L"RunParamEn", d.RunParamEn);
}

void SaveSettings()
{
    IniFile file;
    file.WriteBool(kConfig, L"Flip", Settings.Flip);
    file.WriteInteger(kConfig, L"Colors", Settings.Colors);
    file.WriteBool(kConfig, L"Text", Settings.Text);
    file.WriteString(kConfig, L"Text_value", Settings.Text_value);
    file.WriteInteger(kConfig, L"font.color", Settings.FontColor);
    file.WriteString(kConfig, L"font.name", Settings.FontName);
    file.WriteInteger(kConfig, L"font.size", Settings.FontSize);
    file.WriteInteger(kConfig, L"font.style", Settings.FontStyle);
    file.WriteInteger(kConfig, L"textpos.x", Settings.TextPosX);
    file.WriteInteger(kConfig, L"textpos.y", Settings.TextPosY);
    file.WriteString(kConfig, L"RunParam", Settings.RunParam);
    file.WriteInteger(kConfig, L"Brightness", Settings.Brightness);
    file.WriteInteger(kConfig, L"Contrast", Settings.Contrast);
    file.WriteBool(kConfig, L"RunParamEn", Settings.RunParamEn);
}
