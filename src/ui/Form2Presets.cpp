// The palette presets of the "Формат TGA" tab: named palettes, brightnesses
// and contrasts kept in the configuration file (settings/win/Presets.h).
#include "ui/Form2.h"

#include "settings/Settings.h"
#include "settings/SettingsTable.h"
#include "settings/win/Presets.h"
#include "ui/Application.h"
#include "ui/InputBox.h"
#include "ui/control/ComboBox.h"

using namespace control;
using namespace form2;

bool TForm2::SelectedPreset(std::wstring& name) const
{
    const auto combo = Item<ComboBox>(kComboBox1);
    const int selected = combo.Selection();
    if (selected == CB_ERR)
        return false;
    name = combo.Item(selected);
    return true;
}

void TForm2::LoadPresets()
{
    const auto combo = Item<ComboBox>(kComboBox1);
    combo.Clear();
    for (const std::wstring& name : PresetNamesInFile())
        combo.Add(name);
}

void TForm2::SavePreset(const std::wstring& name)
{
    if (name.empty())
        return;
    if (PresetExists(name)) {
        ShowPlainMessage(handle_, Text(TextId::PresetExists));
        return;
    }
    ReadDialogSettings();
    WritePreset(name, Settings);
    LoadPresets();
}

void TForm2::ApplyPreset(const std::wstring& name)
{
    if (!PresetExists(name)) {
        ShowPlainMessage(handle_, TextWith(TextId::PresetMissing, name));
        return;
    }
    ReadPreset(name, Settings);
    for (const SettingRow& row : kSettingRows)
        if (row.inPreset)
            ShowSetting(row);
}

void TForm2::Button3Click()
{
    std::wstring name;
    if (!SelectedPreset(name))
        return;
    const std::wstring question = TextWith(TextId::DeletePresetQuestion, name);
    if (ShowMessageBox(handle_, question, Text(TextId::DeletePresetCaption), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    DeletePreset(name);
    LoadPresets();
}

void TForm2::Button4Click()
{
    SavePreset(InputBox(handle_, Text(TextId::SavePresetCaption), Text(TextId::SavePresetPrompt)));
}

void TForm2::ComboBox1Change()
{
    std::wstring name;
    if (!SelectedPreset(name))
        return;
    ApplyPreset(name);
}
