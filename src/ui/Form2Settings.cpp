// The settings record in the dialog's controls, field by field as
// settings/SettingsTable.h names each field's control.
#include "ui/Form2.h"

#include <algorithm>

#include "settings/Settings.h"
#include "settings/SettingsTable.h"
#include "ui/control/TrackBar.h"

using namespace control;

void TForm2::ShowSetting(const SettingRow& row)
{
    const wchar_t* name = row.control.name;
    switch (row.control.kind) {
    case DialogControl::None: break;
    case DialogControl::CheckBox: SetChecked(Named<CheckBox>(name), NumberOf(row, Settings) != 0); break;
    // A number without a button leaves the buttons as they are.
    case DialogControl::RadioButtons: Radios(name).Check(NumberOf(row, Settings)); break;
    case DialogControl::TrackBar: {
        const auto bar = Named<TrackBar>(name);
        bar.SetPosition(std::clamp(NumberOf(row, Settings), bar.Min(), bar.Max()));
        break;
    }
    case DialogControl::SpinEdit: SetSpinEditValue(Named<Edit>(name), NumberOf(row, Settings)); break;
    case DialogControl::Edit: Named<Edit>(name).SetText(TextOf(row, Settings)); break;
    }
}

void TForm2::ReadSetting(const SettingRow& row, stdconfig& into) const
{
    const wchar_t* name = row.control.name;
    switch (row.control.kind) {
    case DialogControl::None: break;
    case DialogControl::CheckBox: StoreNumber(row, into, Named<CheckBox>(name).Checked()); break;
    case DialogControl::RadioButtons:
        // With none checked the field keeps its value.
        if (const int number = Radios(name).Checked())
            StoreNumber(row, into, number);
        break;
    case DialogControl::TrackBar: StoreNumber(row, into, Named<TrackBar>(name).Position()); break;
    case DialogControl::SpinEdit: StoreNumber(row, into, SpinEditValue(Named<Edit>(name))); break;
    case DialogControl::Edit: StoreText(row, into, Named<Edit>(name).Text()); break;
    }
}

void TForm2::SetChecked(const CheckBox& box, bool checked)
{
    if (box.Checked() == checked)
        return;
    box.SetCheck(checked);
    RunHandler(box.Id(), BN_CLICKED);
}
