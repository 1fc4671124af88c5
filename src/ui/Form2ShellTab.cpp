// "Основные": the desktop shortcut and the Explorer verb, and the language.
// The boxes follow what is there, not Settings.
#include "ui/Form2.h"

#include <exception>

#include "settings/Settings.h"
#include "ui/control/ComboBox.h"

#include "shell/win/ContextVerb.h"
#include "shell/win/Shortcut.h"

using namespace control;
using namespace form2;

namespace {

// The language list, in order: Windows' language, then each language by the
// value of the Language key.
struct LanguageChoice {
    TextId caption;
    const wchar_t* setting;
};
const LanguageChoice kLanguageChoices[] = {
    {TextId::LanguageOfWindows, L""},
    {TextId::LanguageRussian, L"ru"},
    {TextId::LanguageEnglish, L"en"},
};

}  // namespace

void TForm2::FillLanguages()
{
    const auto list = Item<ComboBox>(kComboBox2);
    const int selected = list.Selection();
    list.Clear();
    for (const LanguageChoice& choice : kLanguageChoices)
        list.Add(Text(choice.caption));
    list.Select(selected);
}

// A value the list does not know shows as Windows' language, which is what
// the program shows for it, and stays in the file unless the list changes.
void TForm2::ShowLanguageChoice()
{
    const std::optional<Language> named = NamedLanguage(Settings.Language);
    languageShown_ = 0;
    for (int i = 0; i < static_cast<int>(std::size(kLanguageChoices)); ++i)
        if (named && NamedLanguage(kLanguageChoices[i].setting) == named)
            languageShown_ = i;
    Item<ComboBox>(kComboBox2).Select(languageShown_);
}

void TForm2::ReadLanguageChoice()
{
    const int selected = Item<ComboBox>(kComboBox2).Selection();
    if (selected >= 0 && selected != languageShown_)
        Settings.Language = kLanguageChoices[selected].setting;
}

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
