// The languages of the program: Windows' display language without a Language
// key, the key's choice over it, and a change in the settings dialog shown at
// once in the open windows. The suite runs under a Russian and an English
// Windows; the suites of each window check today's Russian texts themselves.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <set>
#include <vector>

#include "Driver.h"
#include "Form2Driver.h"
#include "text/Texts.h"
#include "ui/Form1.h"
#include "ui/Form2.h"

namespace {

using namespace form2;

// An empty key makes ChooseLanguage fall back to the display language passed in, so expected texts
// follow the Windows the suite runs under. It is computed once, before the tests run.
const Language kWindows = ChooseLanguage(L"", GetUserDefaultUILanguage());

// Works as a toggle only while there are two languages; Other(Other(x)) gives x back, which the
// dialog test relies on.
Language Other(Language language) { return language == Language::Russian ? Language::English : Language::Russian; }

std::wstring Shown(Language language, TextId id) { return WithoutAccessKeys(TextIn(language, id)); }

// Looks for one character in the Unicode block U+0400 to U+04FF; for instance "Р" is U+0420 and
// counts. An empty text has none.
bool HasCyrillic(const std::wstring& text)
{
    for (const wchar_t c : text)
        if (c >= 0x0400 && c <= 0x04FF)
            return true;
    return false;
}

// EnumChildWindows also walks the children of children, so controls nested inside the dialog's
// pages are included, hidden ones too.
std::vector<HWND> Descendants(HWND window)
{
    std::vector<HWND> found;
    EnumChildWindows(
        window,
        [](HWND child, LPARAM list) {
            // The callback cannot capture and still be passed as a plain function pointer, so the
            // list's address travels through LPARAM. The enumeration ends before `found` goes
            // away.
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// The command is posted, not sent, so the test is not held up while the program handles it.
// Returns null if the dialog does not appear, which callers must check before using it.
HWND OpenSettingsDialog(const Velmora& app, HWND main)
{
    PostMessageW(main, WM_COMMAND, MAKEWPARAM(kN13, 0), 0);
    HWND form = app.WaitWindow(TForm2::kClassName);
    if (form)
        Settle(form);
    return form;
}

// The main window's switch between the classic and the HD view.
constexpr int kClassicSwitchId = 1003, kHdSwitchId = 1004;

// Every text the main window, its menu, the help box and the settings dialog
// on each of its tabs show is in `language`: the menu item by item, the
// dialog's caption, tabs and a control of each tab exactly, and in English
// no Cyrillic anywhere but the name of Russian in the language list.
void ExpectWindowsIn(Language language, const Velmora& app, HWND main)
{
    // The ASSERT checks below return from this helper only; the calling test carries on with its
    // next statement.
    SCOPED_TRACE(LanguageCode(language));
    EXPECT_EQ(WindowText(FindChild(main, L"Static")), Shown(language, TextId::ChoosePictureStatus));
    EXPECT_EQ(WindowText(GetDlgItem(main, kClassicSwitchId)), Shown(language, TextId::ClassicSwitch));
    EXPECT_EQ(WindowText(GetDlgItem(main, kHdSwitchId)), Shown(language, TextId::HdSwitch));
    const std::vector<MenuEntry> menu = ReadMenu(main);
    std::vector<std::wstring> captions;
    for (const MenuEntry& entry : menu)
        if (entry.caption != L"-")
            captions.push_back(entry.caption);
    // Whole lists are compared, so these must stand in menu order, each top-level caption followed
    // by its items. An added, missing or moved item fails the check, not just a wrong text.
    const TextId items[] = {TextId::MenuFile,     TextId::MenuChoosePicture, TextId::MenuRestorePicture,
                            TextId::MenuPreviousBackground, TextId::MenuSaveBackground, TextId::MenuStartGame,
                            TextId::MenuExit,
                            TextId::MenuTools,    TextId::MenuSettings,      TextId::MenuHelp,
                            TextId::MenuHelpItem, TextId::MenuAbout};
    std::vector<std::wstring> expected;
    for (const TextId id : items)
        expected.push_back(Shown(language, id));
    EXPECT_EQ(captions, expected);

    PressKeys(main, {VK_F1});
    MessageBoxInfo help;
    ASSERT_TRUE(app.WaitMessageBox(help));
    EXPECT_EQ(help.caption, Shown(language, TextId::HelpCaption));
    EXPECT_EQ(help.text, Shown(language, TextId::HelpText));
    // The box is closed before the settings dialog is asked for; its caption and text stay in
    // `help` for the Cyrillic check further down.
    ASSERT_TRUE(Dismiss(help.window));

    HWND form = OpenSettingsDialog(app, main);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(WindowText(form), Shown(language, TextId::SettingsCaption));
    const std::pair<int, TextId> controls[] = {
        {kButton1, TextId::CloseButton},      {kCheckBox1, TextId::DesktopShortcutBox},
        {kLabel12, TextId::LanguageLabel},    {kCheckBox3, TextId::FlipBox},
        {kLabel2 + 4, TextId::ContrastLabel}, {kCheckBox6, TextId::LaunchOptionsBox},
        {kLabel9, TextId::HdSizeLabel},       {kCheckBox11, TextId::GameHdBox},
        {kButton7, TextId::ApplyButton},      {kFramingButton1 + 2, TextId::FitFraming},
    };
    for (const auto& [id, text] : controls)
        EXPECT_EQ(WithoutAccessKeys(WindowText(DialogItem(form, id))), Shown(language, text)) << id;
    // The tab control belongs to the program's process, not the test's, hence the process id.
    const std::vector<std::wstring> tabs = TabCaptions(DialogItem(form, kPageControl1), app.Pid());
    EXPECT_EQ(tabs, (std::vector<std::wstring>{Shown(language, TextId::GeneralTab), Shown(language, TextId::PictureTab),
                                               Shown(language, TextId::LaunchTab), Shown(language, TextId::HdTab)}));
    const std::vector<std::wstring> languages = ComboItems(DialogItem(form, kComboBox2));
    // Only the first item is translated; each language is listed under its own name whatever is
    // shown. The order matters to the dialog test, which chooses by position: 0 Windows, 1
    // Russian, 2 English.
    EXPECT_EQ(languages, (std::vector<std::wstring>{Shown(language, TextId::LanguageOfWindows), L"Русский", L"English"}));

    // The exact checks above cover chosen controls; this sweep also catches an untranslated text
    // in the others. Russian gets no reverse sweep, because Latin letters belong there too, as in
    // "English".
    if (language == Language::English) {
        std::vector<std::wstring> texts = captions;
        texts.push_back(WindowText(FindChild(main, L"Static")));
        texts.push_back(help.caption);
        texts.push_back(help.text);
        texts.push_back(WindowText(form));
        for (HWND control : Descendants(form))
            if (ClassOf(control) != L"Edit")  // the launch parameters, the caption: the player's own
                texts.push_back(WindowText(control));
        // Tab captions and list items are not window texts of their own, so the walk over the
        // controls does not yield them.
        texts.insert(texts.end(), tabs.begin(), tabs.end());
        for (const std::wstring& item : languages)
            if (item != L"Русский")
                texts.push_back(item);
        for (const std::wstring& text : texts)
            EXPECT_FALSE(HasCyrillic(text)) << Narrow(text);
    }
    ASSERT_TRUE(CloseSettings(form, CloseWay::Button1));
}

// What MakeStockPackage.exe writes to its output and its error output, which
// it writes as UTF-8 when they are no console.
std::string RunPacker(const std::wstring& arguments)
{
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE read = nullptr, write = nullptr;
    if (!CreatePipe(&read, &write, &inherit, 0))
        return {};
    // Both pipe ends were created inheritable; the child should get only the end it writes to.
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{sizeof(startup)};
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = write;
    // Both outputs share one pipe, so the result holds usage and error texts alike without telling
    // which stream they came from.
    startup.hStdError = write;
    PROCESS_INFORMATION process{};
    // A writable string is needed because CreateProcessW may modify the command line buffer. The
    // quotes keep a folder name with spaces in one piece.
    std::wstring line = L"\"" + TestProgramFolder() + L"MakeStockPackage.exe\" " + arguments;
    const BOOL started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                        nullptr, &startup, &process);
    // The test's own copy of the write end must go before reading starts: while it is open the
    // pipe never reports its end, and the loop below would wait forever.
    CloseHandle(write);
    std::string output;
    char buffer[4096];
    DWORD got = 0;
    // Reading until the child's end closes, and only then waiting for its exit, keeps the child
    // from blocking on a full pipe. If it did not start, the result is empty.
    while (started && ReadFile(read, buffer, sizeof(buffer), &got, nullptr) && got)
        output.append(buffer, got);
    CloseHandle(read);
    if (started) {
        WaitForSingleObject(process.hProcess, 60000);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    return output;
}

}  // namespace

// The console program has no settings: it speaks Windows' language.
TEST(Languages, MakeStockPackageSpeaksWindowsLanguage)
{
    const std::wstring help = Widen(RunPacker(L"/?"));
    EXPECT_EQ(help, TextIn(kWindows, TextId::PackerUsage));
    GameFolder game;
    const std::wstring missing = game.Root() + L"no tiles";
    const std::wstring failure = Widen(RunPacker(L"\"" + missing + L"\" \"" + game.Root() + L"cs16img.ipk\""));
    std::wstring cannotRead = TextIn(kWindows, TextId::PackerCannotRead);
    // Keeps the part of the message before its placeholder, so "abc %s def" would leave "abc ".
    // The text must contain "%s" in every language: otherwise find gives npos and resize throws.
    cannotRead.resize(cannotRead.find(L"%s"));
    // rfind with position 0 tests for a prefix, so whatever follows the fixed wording, such as the
    // path, is not compared.
    EXPECT_EQ(failure.rfind(L"MakeStockPackage: " + cannotRead, 0), 0u) << Narrow(failure);
    if (kWindows == Language::English)
        EXPECT_FALSE(HasCyrillic(help + failure)) << Narrow(help + failure);
}

TEST(Languages, WithoutTheKeyTheProgramSpeaksWindowsLanguage)
{
    {
        // This folder is one the program refuses to run in: it shows the box and exits, so the
        // test uses Start and WaitExit and expects no main window.
        GameFolder game(false);
        Velmora app;
        app.Start(game);
        MessageBoxInfo box;
        ASSERT_TRUE(WaitBox(app, {TextIn(kWindows, TextId::StartOnlyInGameFolder), L"CS Corvane", kErrorIcon, nullptr},
                            box));
        // The check above takes its expectation from the program's own text table; this literal
        // also pins the wording itself.
        if (kWindows == Language::English)
            EXPECT_EQ(box.text, L"Run the program from the CS folder only!");
        EXPECT_TRUE(Dismiss(box.window));
        EXPECT_TRUE(app.WaitExit());
    }
    GameFolder game;
    Velmora app;
    HWND main = app.Open(game);
    ExpectWindowsIn(kWindows, app, main);
    EXPECT_TRUE(app.Close());
    // The key stays out of the file until the player chooses.
    EXPECT_EQ(ConfigValue(ReadConfig(game), L"Config", L"Language"), L"<none>");
}

TEST(Languages, TheKeyChoosesOverWindows)
{
    struct Case {
        const wchar_t* value;
        Language shown;
    };
    // Under either Windows one of "ru" and "en" differs from the display language, which proves
    // the key wins. "EN" shows that case is ignored, and the unknown "xx" falls back to Windows'
    // language.
    const Case cases[] = {{L"ru", Language::Russian}, {L"en", Language::English}, {L"EN", Language::English},
                          {L"xx", kWindows}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.value));
        GameFolder game;
        WriteConfigText(game, std::wstring(L"[Config]\r\nLanguage=") + c.value + L"\r\n");
        Velmora app;
        HWND main = app.Open(game);
        ExpectWindowsIn(c.shown, app, main);
        EXPECT_TRUE(app.Close());
        // The value stays as the player wrote it: "EN" is not rewritten as "en", nor is "xx"
        // removed.
        EXPECT_EQ(ConfigValue(ReadConfig(game), L"Config", L"Language"), c.value);
    }
}

// The list chooses; the windows follow when the dialog closes.
TEST(Languages, ADialogChangeShowsInTheOpenWindows)
{
    GameFolder game;
    Velmora app;
    HWND main = app.Open(game);
    const Language other = Other(kWindows);
    struct Step {
        int item;
        Language shown;
        const wchar_t* key;
    };
    // The first step goes to the language Windows does not use, so there is a visible change on
    // either system. Under a Russian Windows that is item 2, English; item 0 then returns to
    // Russian.
    const Step steps[] = {
        {other == Language::Russian ? 1 : 2, other, LanguageCode(other)},
        {0, kWindows, L""},
    };
    for (const Step& step : steps) {
        HWND form = OpenSettingsDialog(app, main);
        ASSERT_NE(form, nullptr);
        ChooseComboItem(DialogItem(form, kComboBox2), step.item);
        Settle(form);
        // Nothing changes while the dialog is open.
        EXPECT_EQ(WindowText(FindChild(main, L"Static")), Shown(Other(step.shown), TextId::ChoosePictureStatus));
        ASSERT_TRUE(CloseSettings(form, CloseWay::Button1));
        EXPECT_EQ(ConfigValue(ReadConfig(game), L"Config", L"Language"), step.key);
        ExpectWindowsIn(step.shown, app, main);
    }
    EXPECT_TRUE(app.Close());
}

// Alt and a letter reach one item of a menu and one control of the dialog,
// in each language; every item and every button has its letter.
TEST(Languages, AccessKeysAreUniqueInEachMenuAndTheDialog)
{
    for (const Language language : {Language::Russian, Language::English}) {
        SCOPED_TRACE(LanguageCode(language));
        GameFolder game;
        WriteConfigText(game, std::wstring(L"[Config]\r\nLanguage=") + LanguageCode(language) + L"\r\n");
        Velmora app;
        HWND main = app.Open(game);
        // Element 0 collects the menu bar's own captions; each later element holds the items of
        // one drop-down menu.
        std::vector<std::vector<MenuEntry>> menus(1);
        for (const MenuEntry& entry : ReadMenu(main)) {
            if (entry.caption == L"-")
                continue;
            // Relies on ReadMenu listing a top-level caption before its items, so that back() is
            // the menu just opened. Three captions on the bar give the 4 groups expected below.
            if (entry.depth == 0) {
                menus[0].push_back(entry);
                menus.emplace_back();
            } else {
                menus.back().push_back(entry);
            }
        }
        EXPECT_EQ(menus.size(), 4u);
        for (const auto& items : menus) {
            // A fresh set for each group: the same letter may serve in two different menus, but
            // not twice within one.
            std::set<std::wstring> keys;
            for (const MenuEntry& entry : items) {
                const std::wstring key = AccessKeys(entry.marked);
                EXPECT_EQ(key.size(), 1u) << Narrow(entry.marked);
                EXPECT_TRUE(keys.insert(key).second) << Narrow(entry.marked);
            }
        }
        HWND form = OpenSettingsDialog(app, main);
        ASSERT_NE(form, nullptr);
        // One set covers the whole dialog, so controls on different tabs may not share a letter
        // either.
        std::set<std::wstring> keys;
        int buttons = 0;
        for (HWND control : Descendants(form)) {
            const std::wstring text = WindowText(control);
            const LONG style = GetWindowLongW(control, GWL_STYLE);
            // Check boxes and radio buttons are of the Button class too, so they are counted and
            // need exactly one letter. Labels may have none, but a letter they do have must be
            // unique.
            if (ClassOf(control) == L"Button") {
                ++buttons;
                EXPECT_EQ(AccessKeys(text).size(), 1u) << Narrow(text);
            } else if (ClassOf(control) != L"Static" || (style & SS_NOPREFIX)) {
                // With SS_NOPREFIX a label draws "&" as a plain character, so it marks no access
                // key there.
                continue;
            }
            for (const wchar_t key : AccessKeys(text))
                EXPECT_TRUE(keys.insert(std::wstring(1, key)).second) << Narrow(text);
        }
        // Guards against a walk that missed controls and so checked too little; adding or removing
        // a button in the dialog means changing this number.
        EXPECT_EQ(buttons, 24);
        ASSERT_TRUE(CloseSettings(form, CloseWay::Button1));
        EXPECT_TRUE(app.Close());
    }
}
