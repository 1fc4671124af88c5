#include "settings/win/ConfigFile.h"

#include <windows.h>

#include "core/AppError.h"
#include "core/Settings.h"
#include "core/win/Paths.h"
#include "settings/IniValues.h"
#include "settings/SettingsTable.h"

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
    if (IsReadOnlyFile(path_) ||
        !WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), path_.c_str()))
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
    IniFile file;
    for (const SettingRow& row : kSettingRows)
        StoreFileValue(row, Settings, file.ReadString(kConfig, row.key, FileReadDefault(row)));
}

void SaveSettings()
{
    IniFile file;
    for (const SettingRow& row : kSettingRows)
        file.WriteString(kConfig, row.key, FileValue(row, Settings));
}
