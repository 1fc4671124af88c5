#pragma once
#include <cstdint>
#include <string>
#include <vector>

// <program folder>Velmora.cfg
std::wstring ConfigFilePath();

// One operation's access to the configuration file through the system's
// profile functions: nothing is cached, and the destructor asks them to flush.
// A refused write throws AppError "Unable to write to <path>".
class IniFile {
public:
    explicit IniFile(std::wstring path = ConfigFilePath());
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    std::wstring ReadString(const std::wstring& section, const std::wstring& key, const std::wstring& def) const;
    std::int32_t ReadInteger(const std::wstring& section, const std::wstring& key, std::int32_t def) const;
    bool ReadBool(const std::wstring& section, const std::wstring& key, bool def) const;
    void WriteString(const std::wstring& section, const std::wstring& key, const std::wstring& value);
    void WriteInteger(const std::wstring& section, const std::wstring& key, std::int32_t value);
    void WriteBool(const std::wstring& section, const std::wstring& key, bool value);
    std::vector<std::wstring> SectionNames() const;
    void EraseSection(const std::wstring& section);
    const std::wstring& Path() const { return path_; }

private:
    std::wstring path_;
};

// Settings <-> section Config of the configuration file.
void LoadSettings();
void SaveSettings();
