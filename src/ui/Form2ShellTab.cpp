// "Основные": the desktop shortcut and the Explorer verb. The boxes follow
// what is there, not Settings.
#include "ui/Form2.h"

#include <exception>

#include "shell/win/ContextVerb.h"
#include "shell/win/Shortcut.h"

using namespace control;
using namespace form2;

// A shortcut that cannot be written is reported after the verb box has
// followed the registry, not in place of it.
void TForm2::ShowShellTab()
{
    std::exception_ptr shortcutFailure;
    try {
        SetChecked(Item<CheckBox>(kCheckBox1), IsDesktopShortcutPresent());
    } catch (...) {
        shortcutFailure = std::current_exception();
    }
    SetChecked(Item<CheckBox>(kCheckBox2), IsContextVerbRegistered());
    if (shortcutFailure)
        std::rethrow_exception(shortcutFailure);
}

void TForm2::CheckBox1Click()
{
    const auto box = Item<CheckBox>(kCheckBox1);
    if (!box.Checked()) {
        RemoveDesktopShortcut();
        return;
    }
    try {
        PlaceDesktopShortcut();
    } catch (...) {
        // No shortcut was written: the box says so. Its handler does not run,
        // so a shortcut already there stays.
        box.SetCheck(false);
        throw;
    }
}

void TForm2::CheckBox2Click()
{
    if (Item<CheckBox>(kCheckBox2).Checked())
        RegisterContextVerb();
    else
        RemoveContextVerb();
}
