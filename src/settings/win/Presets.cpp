#include "settings/win/Presets.h"

#include "settings/IniValues.h"
#include "settings/PresetNames.h"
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

PresetValues ReadPreset(const std::wstring& name)
{
    const std::wstring section = PresetSection(name);
    IniFile file;
    PresetValues values;
    values.colors = LowByte(file.ReadInteger(section, L"Colors", kColour));
    values.brightness = LowByte(file.ReadInteger(section, L"Brightness", 50));
    values.contrast = LowByte(file.ReadInteger(section, L"Contrast", 3));
    return values;
}

void WritePreset(const std::wstring& name, const PresetValues& values)
{
    const std::wstring section = PresetSection(name);
    IniFile file;
    file.WriteInteger(section, L"Colors", values.colors);
    file.WriteInteger(section, L"Brightness", values.brightness);
    file.WriteInteger(section, L"Contrast", values.contrast);
    file.Commit();
}

void DeletePreset(const std::wstring& name)
{
    IniFile file;
    file.EraseSection(PresetSection(name));
    file.Commit();
}
