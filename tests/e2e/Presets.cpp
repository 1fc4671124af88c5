/*
 * Drives the preset controls of the program's settings dialog from outside and checks what they do
 * to the controls and to the config file. A preset is a config section named "pr:" plus its name,
 * with keys for colours, brightness and contrast. A test writes a starting config, opens the
 * dialog, then saves, chooses or deletes presets and compares both the combo box and the file with
 * what is expected. The dialog is closed before the program. Closing writes settings too, so tests
 * that check the [Config] values left by a choice read the file after both have closed.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include "Driver.h"
#include "Form2Driver.h"
#include "UnixTools.h"
#include "tiles/TgaEncoder.h"
#include "ui/Form2.h"
#include "ui/InputBox.h"

using namespace form2;

namespace {

const wchar_t kTakenText[] = L"Настройка с таким именем уже существует.\rВыберите другое имя.";

// Adds the preset actions to the settings dialog session. The helpers that assert return void
// because ASSERT macros need that; a fatal failure in one ends that helper and not the test that
// called it.
struct Session : SettingsSession {
    using SettingsSession::SettingsSession;
    // Reads the live combo box and not the config, so a test can tell a stale list from a wrong
    // file.
    std::vector<std::wstring> List() const { return ComboItems(Item(kComboBox1)); }

    // Presses "Сохранить" and answers the input box with `name`, or cancels.
    void Save(const std::wstring& name, bool confirm = true)
    {
        Click(Item(kButton4));
        HWND box = WaitInputBox(app);
        ASSERT_NE(box, nullptr);
        Settle(box);
        EXPECT_EQ(WindowText(box), L"Сохранение настройки");
        EXPECT_EQ(WindowText(GetDlgItem(box, kInputBoxPromptId)), L"Введите имя сохраняемой настройки");
        HWND edit = GetDlgItem(box, kInputBoxEditId);
        // The box must open empty each time, also after an earlier save in the same dialog typed a
        // name.
        EXPECT_EQ(WindowText(edit), L"");
        EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), 255);
        EXPECT_EQ(WindowText(GetDlgItem(box, IDOK)), L"OK");
        EXPECT_EQ(WindowText(GetDlgItem(box, IDCANCEL)), L"Cancel");
        // The name is typed before a cancel as well, so cancelling has a real name to drop.
        SetText(edit, name);
        ASSERT_TRUE(Dismiss(box, confirm ? IDOK : IDCANCEL));
        Settle(form);
    }

    // Waits for a plain message, checks it and dismisses it.
    void ExpectPlainMessage(const std::wstring& text)
    {
        ASSERT_TRUE(ExpectBoxAndPressOk(app, {text, L"CS Velmora", kNoIcon}));
        Settle(form);
    }

    // The index counts from 0 in the order of List(), which is the order of the preset sections in
    // the file.
    void Choose(int index)
    {
        ChooseComboItem(Item(kComboBox1), index);
        Settle(form);
    }

    // Gives the number of the checked button as the Colors key stores it, counting from 1, or 0
    // when none is checked. The control ids follow one another, so with kRadioButton1 + 3 checked
    // the loop stops at i = 3 and returns 4.
    int CheckedRadio() const
    {
        for (int i = 0; i < kPaletteCount; ++i)
            if (IsChecked(Item(kRadioButton1 + i)))
                return i + 1;
        return 0;
    }
};

}  // namespace

// Names are compared without regard to case, in Cyrillic as well as Latin letters. A refusal must
// leave the file byte for byte as it was, and an accepted name becomes the last section and the
// last item.
TEST(Presets, SaveRefusesTakenNamesAndAddsNewOnesLast)
{
    Session s(L"[Config]\r\nPage=1\r\n[pr:Sunset]\r\nColors=1\r\nBrightness=10\r\nContrast=2\r\n"
              L"[pr:Ночь]\r\nColors=3\r\n");
    ASSERT_NE(s.form, nullptr);
    EXPECT_EQ(s.List(), (std::vector<std::wstring>{L"Sunset", L"Ночь"}));
    // -1 is the combo box's answer for no selection: opening the dialog chooses no preset.
    EXPECT_EQ(ComboSelection(s.Item(kComboBox1)), -1);
    const std::string before = ReadText(s.game.Config());

    for (const wchar_t* taken : {L"SUNSET", L"sunset", L"НОЧЬ", L"нОчЬ"}) {
        s.Save(taken);
        s.ExpectPlainMessage(kTakenText);
        EXPECT_EQ(ReadText(s.game.Config()), before) << Narrow(taken);
    }
    // Cancel, and OK with nothing typed: nothing happens and nothing is said.
    s.Save(L"Ignored", false);
    s.Save(L"");
    EXPECT_FALSE(s.app.HasMessageBox());
    EXPECT_EQ(ReadText(s.game.Config()), before);

    Click(s.Item(kRadioButton1 + 3));
    // The save takes its colour from the checked button, so the click must have taken effect
    // before the input box opens.
    ASSERT_TRUE(WaitUntil([&] { return IsChecked(s.Item(kRadioButton1 + 3)); }));
    // kTrackBar2 is brightness and kTrackBar1 contrast. TBM_SETPOS moves a slider without sending
    // the dialog a scroll notification, so the saved 80 and 2 have to come from the sliders' own
    // positions.
    SendMessageW(s.Item(kTrackBar2), TBM_SETPOS, TRUE, 80);
    SendMessageW(s.Item(kTrackBar1), TBM_SETPOS, TRUE, 2);
    s.Save(L"Sunset2");
    const std::wstring config = ReadConfig(s.game);
    EXPECT_EQ(ConfigSections(config).back(), L"pr:Sunset2");
    EXPECT_EQ(ConfigValue(config, L"pr:Sunset2", L"Colors"), L"4");
    EXPECT_EQ(ConfigValue(config, L"pr:Sunset2", L"Brightness"), L"80");
    EXPECT_EQ(ConfigValue(config, L"pr:Sunset2", L"Contrast"), L"2");
    EXPECT_EQ(ConfigValue(config, L"Config", L"Page"), L"1");
    // "Sunset" is a prefix of the new name, and its section must keep its own values.
    EXPECT_EQ(ConfigValue(config, L"pr:Sunset", L"Brightness"), L"10");
    EXPECT_EQ(s.List(), (std::vector<std::wstring>{L"Sunset", L"Ночь", L"Sunset2"}));
    EXPECT_EQ(ComboSelection(s.Item(kComboBox1)), -1);
    // A Cyrillic name is kept as typed.
    s.Save(L"Закат");
    // The controls have not moved since the last save, so this preset gets Colors=4 as well.
    EXPECT_EQ(ConfigValue(ReadConfig(s.game), L"pr:Закат", L"Colors"), L"4");
    EXPECT_EQ(s.List().back(), L"Закат");
    ASSERT_TRUE(CloseSettings(s.form, CloseWay::Button1));
    ASSERT_TRUE(s.app.Close());
}

TEST(Presets, ApplyReadsTheSectionIntoSettingsAndTheControls)
{
    // The section prefix is matched in either case, an empty name still counts as a preset, and a
    // section without the prefix stays out of the list.
    const std::wstring presets =
        L"[PR:Night]\r\nColors=2\r\nBrightness=150\r\nContrast=4\r\n"
        L"[pr:]\r\nColors=3\r\nBrightness=20\r\nContrast=2\r\n"
        L"[pr:NoKeys]\r\n"
        L"[other]\r\nx=1\r\n";
    // Kept apart from the other presets so that the file can later be rewritten without this one.
    const std::wstring seven = L"[pr:Seven]\r\nColors=7\r\nBrightness=30\r\nContrast=261\r\n";
    Session s(L"[Config]\r\nColors=1\r\n" + presets + seven);
    ASSERT_NE(s.form, nullptr);
    ASSERT_EQ(s.List(), (std::vector<std::wstring>{L"Night", L"", L"NoKeys", L"Seven"}));

    struct Case {
        int index;
        int radio, brightness, contrast;
    } cases[] = {
        {0, 2, 100, 4},  // PR:Night, brightness 150 held at the end
        {1, 3, 20, 2},   // the empty name
        {2, 5, 50, 3},   // no keys: the preset defaults
        {3, 5, 30, 5},   // Colors=7 leaves the radio buttons; 261 is 5
    };
    // The cases share one dialog and their order matters: Seven expects radio button 5 because
    // NoKeys, chosen just before it, left that button checked.
    for (const Case& c : cases) {
        s.Choose(c.index);
        EXPECT_EQ(s.CheckedRadio(), c.radio) << c.index;
        EXPECT_EQ(TrackBarPosition(s.Item(kTrackBar2)), c.brightness) << c.index;
        EXPECT_EQ(TrackBarPosition(s.Item(kTrackBar1)), c.contrast) << c.index;
        EXPECT_EQ(ComboSelection(s.Item(kComboBox1)), c.index);
    }
    // Gone from the file while the dialog is open: said so, nothing changes.
    WriteConfigText(s.game, L"[Config]\r\nColors=1\r\n" + presets);
    // The open dialog still lists four items, so index 3 can be chosen although its section is
    // gone. Night is chosen first to give the controls known values, 2 and 100, which the failed
    // choice must leave alone.
    s.Choose(0);
    s.Choose(3);
    s.ExpectPlainMessage(L"Настройка с именем \"Seven\" не существует.");
    EXPECT_EQ(s.CheckedRadio(), 2);
    EXPECT_EQ(TrackBarPosition(s.Item(kTrackBar2)), 100);
    ASSERT_TRUE(CloseSettings(s.form, CloseWay::CloseBox));
    ASSERT_TRUE(s.app.Close());
    const std::wstring config = ReadConfig(s.game);
    // Choosing a preset changes the program's own settings, and they are kept even when the dialog
    // is closed by its close box. Brightness is stored as the limited 100, not the preset's 150.
    EXPECT_EQ(ConfigValue(config, L"Config", L"Colors"), L"2");
    EXPECT_EQ(ConfigValue(config, L"Config", L"Brightness"), L"100");
    EXPECT_EQ(ConfigValue(config, L"Config", L"Contrast"), L"4");
}

// Colors=7 has no radio button, so button 3 from [Config] stays checked, and closing the dialog
// writes that 3. The preset's brightness does take effect, limited from 150 to 100.
TEST(Presets, SevenIsKeptUntilTheCloseTakesTheCheckedRadioButton)
{
    Session s(L"[Config]\r\nColors=3\r\n[pr:Seven]\r\nColors=7\r\nBrightness=150\r\n");
    ASSERT_NE(s.form, nullptr);
    s.Choose(0);
    EXPECT_EQ(s.CheckedRadio(), 3);
    EXPECT_EQ(TrackBarPosition(s.Item(kTrackBar2)), 100);
    ASSERT_TRUE(CloseSettings(s.form, CloseWay::Button1));
    ASSERT_TRUE(s.app.Close());
    const std::wstring config = ReadConfig(s.game);
    EXPECT_EQ(ConfigValue(config, L"Config", L"Colors"), L"3");
    EXPECT_EQ(ConfigValue(config, L"Config", L"Brightness"), L"100");
}

TEST(Presets, DeleteAsksFirstAndRemovesTheWholeSection)
{
    Session s(L"[Config]\r\nPage=1\r\n[PR:Night]\r\nColors=2\r\nBrightness=7\r\n[pr:Day]\r\nColors=4\r\n");
    ASSERT_NE(s.form, nullptr);
    const std::string before = ReadText(s.game.Config());
    // Nothing chosen: nothing happens.
    Click(s.Item(kButton3));
    // The absence of a message cannot be waited for, so the dialog is given time to handle the
    // click before the check.
    Settle(s.form);
    EXPECT_FALSE(s.app.HasMessageBox());

    s.Choose(0);
    // No comes first: it must leave the file, the list and the selection alone, because the second
    // click relies on Night still being chosen.
    for (int answer : {IDNO, IDYES}) {
        Click(s.Item(kButton3));
        MessageBoxInfo box;
        ASSERT_TRUE(s.app.WaitMessageBox(box));
        EXPECT_EQ(box.text, L"Удалить настройку Night?");
        EXPECT_EQ(box.caption, L"Удаление");
        EXPECT_EQ(box.owner, s.form);
        EXPECT_EQ(box.buttons.size(), 2u);
        EXPECT_EQ(MessageBoxIcon(box.window), kQuestionIcon);
        ASSERT_TRUE(Dismiss(box.window, answer));
        Settle(s.form);
        if (answer == IDNO) {
            EXPECT_EQ(ReadText(s.game.Config()), before);
            EXPECT_EQ(s.List(), (std::vector<std::wstring>{L"Night", L"Day"}));
            EXPECT_EQ(ComboSelection(s.Item(kComboBox1)), 0);
        }
    }
    const std::wstring config = ReadConfig(s.game);
    EXPECT_EQ(ConfigSections(config), (std::vector<std::wstring>{L"Config", L"pr:Day"}));
    EXPECT_EQ(ConfigValue(config, L"PR:Night", L"Brightness"), L"<none>");
    EXPECT_EQ(s.List(), std::vector<std::wstring>{L"Day"});
    EXPECT_EQ(ComboSelection(s.Item(kComboBox1)), -1);
    ASSERT_TRUE(CloseSettings(s.form, CloseWay::Button1));
    ASSERT_TRUE(s.app.Close());
}

// The name is the user's text: a long one without blanks is shortened in the
// middle, so the question stays on the screen and still names the preset.
TEST(Presets, QuestionAboutALongNameFitsOnTheScreen)
{
    // 4 + 400 + 5 = 409 characters, more than the input box's limit of 255, so the name is put
    // straight into the config.
    const std::wstring name = L"Ночь" + std::wstring(400, L'_') + L"Конец";
    Session s(L"[Config]\r\nPage=1\r\n[pr:" + name + L"]\r\nColors=2\r\n");
    ASSERT_NE(s.form, nullptr);
    s.Choose(0);
    Click(s.Item(kButton3));
    MessageBoxInfo box;
    ASSERT_TRUE(s.app.WaitMessageBox(box));
    RECT rect;
    GetWindowRect(box.window, &rect);
    EXPECT_LE(rect.right - rect.left, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(box.text.rfind(L"Удалить настройку Ночь___", 0), 0u) << Narrow(box.text);
    // The last 11 characters are five underscores, the five letters of the name's end and the
    // question mark.
    EXPECT_EQ(box.text.substr(box.text.size() - 11), L"_____Конец?") << Narrow(box.text);
    ASSERT_TRUE(Dismiss(box.window, IDNO));
    ASSERT_TRUE(CloseSettings(s.form, CloseWay::Button1));
    ASSERT_TRUE(s.app.Close());
}

// A save that cannot write must leave the old file whole and must not list the new name.
TEST(Presets, FailedSaveWritesNoPartOfThePreset)
{
    Session s(L"[Config]\r\nColors=1\r\n[pr:Day]\r\nColors=4\r\n");
    ASSERT_NE(s.form, nullptr);
    const std::string before = ReadText(s.game.Config());
    {
        // The file is held unwritable until the end of this block. It has to be released before
        // the dialog closes, since closing writes the settings.
        ImmutableScope locked(s.game.Config());
        Click(s.Item(kButton4));
        HWND box = WaitInputBox(s.app);
        ASSERT_NE(box, nullptr);
        SetText(GetDlgItem(box, kInputBoxEditId), L"Night");
        ASSERT_TRUE(Dismiss(box));
        ASSERT_TRUE(ExpectBoxAndPressOk(s.app, {L"Unable to write to " + s.game.Config() + L"."}));
    }
    EXPECT_EQ(ReadText(s.game.Config()), before);
    EXPECT_EQ(s.List(), std::vector<std::wstring>{L"Day"});
    ASSERT_TRUE(CloseSettings(s.form, CloseWay::Button1));
    ASSERT_TRUE(s.app.Close());
}

// Cyrillic names saved into a file that the program makes keep their letters
// on any system: two names of the same length stay two presets, and both come
// back in the next run.
TEST(Presets, CyrillicNamesSurviveASaveAndALoadOnAnySystem)
{
    Session s;
    ASSERT_NE(s.form, nullptr);
    struct Preset {
        const wchar_t* name;
        int radio, brightness, contrast;
    } presets[] = {{L"Ночь", 2, 10, 4}, {L"День", 3, 90, 2}};
    for (const Preset& p : presets) {
        // The preset's radio number counts from 1 and the control ids from kRadioButton1, so radio
        // 2 is the id kRadioButton1 + 1.
        Click(s.Item(kRadioButton1 + p.radio - 1));
        ASSERT_TRUE(WaitUntil([&] { return IsChecked(s.Item(kRadioButton1 + p.radio - 1)); }));
        SendMessageW(s.Item(kTrackBar2), TBM_SETPOS, TRUE, p.brightness);
        SendMessageW(s.Item(kTrackBar1), TBM_SETPOS, TRUE, p.contrast);
        s.Save(p.name);
    }
    EXPECT_FALSE(s.app.HasMessageBox());
    EXPECT_EQ(s.List(), (std::vector<std::wstring>{L"Ночь", L"День"}));
    ASSERT_TRUE(CloseSettings(s.form, CloseWay::Button1));
    ASSERT_TRUE(s.app.Close());
    const std::string file = ReadText(s.game.Config());
    // FF FE is the byte order mark of little-endian UTF-16, which can hold Cyrillic letters
    // whatever the system's code page is.
    EXPECT_EQ(file.substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(ConfigSections(ConfigText(file)), (std::vector<std::wstring>{L"Config", L"pr:Ночь", L"pr:День"}));

    // A second run on the same folder, started after the first has exited, so its list can come
    // from nothing but the file.
    Velmora app;
    const HWND main = app.Open(s.game);
    const HWND form = OpenSettings(app, main);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(ComboItems(DialogItem(form, kComboBox1)), (std::vector<std::wstring>{L"Ночь", L"День"}));
    for (int index : {1, 0}) {
        const Preset& p = presets[index];
        ChooseComboItem(DialogItem(form, kComboBox1), index);
        Settle(form);
        EXPECT_FALSE(app.HasMessageBox());
        EXPECT_TRUE(IsChecked(DialogItem(form, kRadioButton1 + p.radio - 1))) << index;
        EXPECT_EQ(TrackBarPosition(DialogItem(form, kTrackBar2)), p.brightness) << index;
        EXPECT_EQ(TrackBarPosition(DialogItem(form, kTrackBar1)), p.contrast) << index;
    }
    ASSERT_TRUE(CloseSettings(form, CloseWay::Button1));
    ASSERT_TRUE(app.Close());
}

// On a full disk a preset can be neither saved nor deleted, nor the dialog's
// tab kept: each says so, and the file stays byte for byte what it was, with
// no work file left behind.
TEST(Presets, FullDiskLeavesTheFileAsItWas)
{
    const std::string original = "[Config]\r\nPage=1\r\n[pr:Day]\r\nColors=4\r\n[Other]\r\nkept=yes\r\n";
    GameFolder game;
    // Both listings are taken before the program starts and compared after it exits, so a file
    // left over from any of the refused writes shows up.
    const std::vector<std::wstring> scratch = ScratchFiles();
    FullDiskGame disk(game, original);
    const std::vector<std::wstring> entries = FolderEntries(disk.Root());
    Velmora app;
    const HWND main = app.Open(disk.Exe());
    const HWND form = OpenSettings(app, main);
    ASSERT_NE(form, nullptr);
    HWND combo = DialogItem(form, kComboBox1);
    ASSERT_EQ(ComboItems(combo), std::vector<std::wstring>{L"Day"});
    // Each refused write must bring its own message; the file is compared after each one, so a
    // failure points to the step that changed it.
    const auto expectRefusal = [&] {
        ASSERT_TRUE(ExpectBoxAndPressOk(app, {L"Unable to write to " + disk.Config() + L"."}));
        EXPECT_EQ(ReadText(disk.Config()), original);
    };

    Click(DialogItem(form, kButton4));
    HWND input = WaitInputBox(app);
    ASSERT_NE(input, nullptr);
    SetText(GetDlgItem(input, kInputBoxEditId), L"Night");
    ASSERT_TRUE(Dismiss(input));
    expectRefusal();
    Settle(form);
    EXPECT_EQ(ComboItems(combo), std::vector<std::wstring>{L"Day"});

    ChooseComboItem(combo, 0);
    Settle(form);
    Click(DialogItem(form, kButton3));
    MessageBoxInfo question;
    ASSERT_TRUE(app.WaitMessageBox(question));
    EXPECT_EQ(question.text, L"Удалить настройку Day?");
    ASSERT_TRUE(Dismiss(question.window, IDYES));
    expectRefusal();
    Settle(form);
    EXPECT_EQ(ComboItems(combo), std::vector<std::wstring>{L"Day"});

    // The button is clicked directly because the refusal has to be answered before the dialog goes
    // away. The dialog must still close although its settings could not be written.
    Click(DialogItem(form, kButton1));
    expectRefusal();
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(form); }));
    // Closing the main window tries to write once more. The message is posted, not sent, so the
    // test is free to answer the box that this brings up, and the program must then exit all the
    // same.
    PostMessageW(main, WM_CLOSE, 0, 0);
    expectRefusal();
    EXPECT_TRUE(app.WaitExit());
    EXPECT_EQ(FolderEntries(disk.Root()), entries);
    EXPECT_EQ(ScratchFiles(), scratch);
}
