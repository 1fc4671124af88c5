#include "settings/win/Presets.h"

#include "settings/PresetNames.h"
#include "settings/SettingsTable.h"
#include "settings/win/ConfigFile.h"

std::vector<std::wstring> PresetNamesInFile()
{
    std::vector<std::wstring> names;
    IniFile file;
    for (const std::wstring& section : file.SectionNames())
        if (IsPresetSection(section))
            names.push_back(PresetNameOf(section));
    return names;
}

bool PresetExists(const std::wstring& name)
{
    for (const std::wstring& preset : PresetNamesInFile())
        if (SamePresetName(preset, name))
            return true;
    return false;
}

void ReadPreset(const std::wstring& name, stdconfig& settings)
{
    const std::wstring section = PresetSection(name);
    IniFile file;
    for (const SettingRow& row : kSettingRows)
        if (row.inPreset)
            StoreNumber(row, settings, file.ReadInteger(section, row.key, row.presetNumber));
}

void WritePreset(const std::wstring& name, const stdconfig& settings)
{
    const std::wstring section = PresetSection(name);
    IniFile file;
    for (const SettingRow& row : kSettingRows)
        if (row.inPreset)
            file.WriteString(section, row.key, FileValue(row, settings));
    file.Commit();
}

void DeletePreset(const std::wstring& name)
{
    IniFile file;
    file.EraseSection(PresetSection(name));
    file.Commit();
}
