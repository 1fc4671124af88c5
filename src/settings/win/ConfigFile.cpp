// Placeholder until the configuration file lands.
#include "settings/win/ConfigFile.h"

#include "core/Settings.h"
#include "core/win/Paths.h"

std::wstring ConfigFilePath() { return ProgramFolder() + L"Velmora.cfg"; }
IniFile::IniFile(std::wstring path) : path_(std::move(path)) {}
IniFile::~IniFile() = default;
std::wstring IniFile::ReadString(const std::wstring&, const std::wstring&, const std::wstring& def) const { return def; }
std::int32_t IniFile::ReadInteger(const std::wstring&, const std::wstring&, std::int32_t def) const { return def; }
bool IniFile::ReadBool(const std::wstring&, const std::wstring&, bool def) const { return def; }
void IniFile::WriteString(const std::wstring&, const std::wstring&, const std::wstring&) {}
void IniFile::WriteInteger(const std::wstring&, const std::wstring&, std::int32_t) {}
void IniFile::WriteBool(const std::wstring&, const std::wstring&, bool) {}
std::vector<std::wstring> IniFile::SectionNames() const { return {}; }
void IniFile::EraseSection(const std::wstring&) {}
void LoadSettings() { Settings = DefaultSettings(); }
void SaveSettings() {}
