#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <memory>

#include "Driver.h"
#include "Form2Driver.h"
#include "ShellRegistry.h"
#include "UnixTools.h"
#include "tiles/TgaEncoder.h"
#include "settings/SettingsTable.h"
#include "text/Texts.h"
#include "ui/Form2.h"

using namespace form2;

namespace {

struct Place {
    int id;
    const wchar_t* className;
    const wchar_t* caption;  // null: not compared
    int left, top, width, height;  // width 0: only the corner is compared
    bool enabled;
};

// Where a control stands within its parent's client area.
RECT PlaceOf(HWND control)
{
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The user's picture verb, put back as it was when the test ends.
class UserVerbs {
public:
    explicit UserVerbs(bool present)
    {
        guard_.Keep(HKEY_CURRENT_USER, kUserAssociations);
        for (const wchar_t* extension : kExtensions) {
            if (present)
                RegCreate(HKEY_CURRENT_USER, Key(extension));
            else
                RegDeleteKeyTree(HKEY_CURRENT_USER, Key(extension));
        }
    }
    static std::wstring Key(const std::wstring& extension)
    {
        return std::wstring(kUserAssociations) + L"\\" + extension + L"\\shell\\addtocsvelmora";
    }
    // For how many of the picture extensions the verb is there.
    static int Count()
    {
        int count = 0;
        for (const wchar_t* extension : kExtensions)
            count += RegKeyExists(HKEY_CURRENT_USER, Key(extension));
        return count;
    }

private:
    static constexpr const wchar_t* kUserAssociations = L"Software\\Classes\\SystemFileAssociations";
    static constexpr const wchar_t* kExtensions[] = {L".bmp", L".jpg",  L".jpeg", L".png",
                                                     L".gif", L".tif", L".tiff", L".webp"};
    RegistryGuard guard_;
};

struct Session : SettingsSession {
    using SettingsSession::SettingsSession;
    std::wstring Value(const std::wstring& key) const { return ConfigValue(ReadConfig(game), L"Config", key); }
};

}  // namespace

TEST(SettingsDialog, ShowsTheFormDefinitionFilledWithTheDefaults)
{
    Session s;
    ASSERT_NE(s.form, nullptr);
    EXPECT_EQ(WindowText(s.form), L"Настройки");
    RECT client;
    GetClientRect(s.form, &client);
    EXPECT_EQ(client.right, 720);
    EXPECT_EQ(client.bottom, 383);
    const LONG style = GetWindowLongW(s.form, GWL_STYLE);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
    EXPECT_EQ(GetWindow(s.form, GW_OWNER), s.main);
    EXPECT_FALSE(IsWindowEnabled(s.main));

    // Defaults of a run without a configuration file.
    const stdconfig defaults = DefaultSettings();
    const std::wstring x = std::to_wstring(defaults.TextPosX);
    const std::wstring y = std::to_wstring(defaults.TextPosY);
    const std::wstring contrast = std::to_wstring(defaults.Contrast);
    const std::wstring brightness = std::to_wstring(defaults.Brightness);
    const Place places[] = {
        {kPageControl1, L"SysTabControl32", nullptr, 0, 0, 459, 313, true},
        {kButton1, L"Button", L"Закрыть", 625, 350, 87, 25, true},
        // No picture yet: nothing to apply.
        {kButton7, L"Button", L"Применить", 532, 350, 87, 25, false},
        {kPreview1, L"TVelmoraPreview", nullptr, 467, 8, 245, 184, true},
        {kLabel11, L"Static", L"Положение", 9, 325, 0, 0, true},
        {kFramingButton1, L"Button", L"Растянуть", 80, 323, 85, 17, true},
        {kFramingButton1 + 1, L"Button", L"Заполнение", 168, 323, 95, 17, true},
        {kFramingButton1 + 2, L"Button", L"По размеру", 266, 323, 90, 17, true},
        // The bar colour counts only in fit.
        {kButton6, L"Button", L"Цвет полей...", 359, 320, 94, 23, false},
        {kPreviewLine, L"Static", L"Картинка не выбрана — показан фон игры", 467, 322, 245, 15, true},
        {kCheckBox1, L"Button", L"Ярлык на рабочем столе", 9, 15, 430, 17, true},
        {kCheckBox2, L"Button", L"Встроить в контекстное меню файлов (картинок)", 9, 33, 430, 17, true},
        {kLabel12, L"Static", L"Язык:", 9, 62, 0, 0, true},
        {kComboBox2, L"ComboBox", nullptr, 120, 59, 0, 0, true},
        {kCheckBox3, L"Button", L"Переворачивать рисунок TGA", 9, 15, 433, 17, true},
        {kRadioButton1, L"Button", L"Черно-белая", 9, 60, 113, 17, true},
        {kRadioButton1 + 1, L"Button", L"Красная", 126, 60, 70, 17, true},
        {kRadioButton1 + 2, L"Button", L"Зеленая", 9, 78, 113, 17, true},
        {kRadioButton1 + 3, L"Button", L"Синяя", 126, 78, 52, 17, true},
        {kRadioButton1 + 4, L"Button", L"Цветная", 9, 96, 113, 17, true},
        {kCheckBox4, L"Button", L"Надпись на рисунке", 9, 144, 163, 17, true},
        {kButton2, L"Button", L"Выбрать шрифт", 177, 143, 148, 22, false},
        {kEdit2, L"Edit", L"", 9, 171, 427, 21, false},
        {kSpinEdit1, L"Edit", x.c_str(), 153, 198, 0, 0, false},
        {kSpinEdit2, L"Edit", y.c_str(), 219, 198, 0, 0, false},
        {kTrackBar1, L"msctls_trackbar32", nullptr, 279, 60, 140, 25, true},
        {kTrackBar2, L"msctls_trackbar32", nullptr, 279, 84, 140, 25, true},
        {kContrastValue, L"Static", contrast.c_str(), 422, 63, 26, 13, true},
        {kBrightnessValue, L"Static", brightness.c_str(), 422, 87, 26, 13, true},
        {kComboBox1, L"ComboBox", nullptr, 120, 117, 0, 0, true},
        {kButton3, L"Button", L"Удалить", 375, 118, 60, 19, true},
        {kButton4, L"Button", L"Сохранить", 306, 118, 66, 19, true},
        {kLabel2, L"Static", L"Палитра", 9, 42, 0, 0, true},
        {kLabel2 + 1, L"Static", L"Положение надписи", 9, 201, 0, 0, true},
        {kLabel2 + 2, L"Static", L"X", 141, 201, 0, 0, true},
        {kLabel2 + 3, L"Static", L"Y", 207, 201, 0, 0, true},
        {kLabel2 + 4, L"Static", L"Контрастность", 201, 63, 0, 0, true},
        {kLabel2 + 5, L"Static", L"Яркость", 201, 87, 0, 0, true},
        {kLabel2 + 6, L"Static", L"Готовая настройка", 9, 120, 0, 0, true},
        {kCheckBox7, L"Button", L"Учитывать поворот снимка", 9, 229, 433, 17, true},
        {kCheckBox8, L"Button", L"Сглаживание", 9, 247, 433, 17, true},
        {kEdit1, L"Edit", defaults.RunParam.c_str(), 153, 15, 289, 21, true},
        {kCheckBox6, L"Button", L"Параметры запуска CS", 6, 18, 142, 17, true},
    };
    for (const Place& p : places) {
        HWND c = s.Item(p.id);
        ASSERT_NE(c, nullptr) << p.id;
        EXPECT_EQ(ClassOf(c), p.className) << p.id;
        if (p.caption)
            EXPECT_EQ(WithoutAccessKeys(WindowText(c)), p.caption) << p.id;
        const RECT r = PlaceOf(c);
        EXPECT_EQ(r.left, p.left) << p.id;
        EXPECT_EQ(r.top, p.top) << p.id;
        if (p.width) {
            EXPECT_EQ(r.right - r.left, p.width) << p.id;
            EXPECT_EQ(r.bottom - r.top, p.height) << p.id;
        }
        EXPECT_EQ(IsEnabled(c), p.enabled) << p.id;
    }
    // A spin edit with its arrows fills the place of the control.
    for (int id : {kSpinEdit1, kSpinEdit2}) {
        const RECT edit = PlaceOf(s.Item(id));
        const RECT arrows = PlaceOf(s.Item(id + 1));
        EXPECT_EQ(arrows.right - edit.left, 43) << id;
        EXPECT_FALSE(IsEnabled(s.Item(id + 1))) << id;
        EXPECT_EQ(SendMessageW(s.Item(id), EM_GETLIMITTEXT, 0, 0), 3) << id;
    }
    HWND tabs = s.Item(kPageControl1);
    ASSERT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 4);
    EXPECT_EQ(TabCaptions(tabs, s.app.Pid()),
              (std::vector<std::wstring>{L"Основные", L"Формат TGA", L"Запуск CS", L"HD-фон"}));
    EXPECT_EQ(SelectedTab(s.form), 0);
    EXPECT_EQ(VisiblePages(s.form), std::vector<int>{kTabSheet1});
    for (int i = 0; i < kPaletteCount; ++i)
        EXPECT_EQ(IsChecked(s.Item(kRadioButton1 + i)), i + 1 == defaults.Colors) << i;
    EXPECT_EQ(TrackBarPosition(s.Item(kTrackBar1)), defaults.Contrast);
    EXPECT_EQ(TrackBarPosition(s.Item(kTrackBar2)), defaults.Brightness);
    EXPECT_EQ(IsChecked(s.Item(kCheckBox6)), defaults.RunParamEn);
    EXPECT_EQ(IsChecked(s.Item(kCheckBox4)), defaults.Text);
    EXPECT_EQ(IsChecked(s.Item(kCheckBox7)), defaults.AutoRotate);
    EXPECT_EQ(IsChecked(s.Item(kCheckBox8)), defaults.Smooth);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(IsChecked(s.Item(kFramingButton1 + i)), i == defaults.Framing) << i;
    EXPECT_TRUE(ComboItems(s.Item(kComboBox1)).empty());

    // Escape does not close; Enter on no button does nothing either.
    PostMessageW(s.form, WM_KEYDOWN, VK_ESCAPE, 1);
    PostMessageW(s.form, WM_KEYDOWN, VK_RETURN, 1);
    Settle(s.form);
    EXPECT_TRUE(IsWindowVisible(s.form));

    ASSERT_TRUE(CloseSettings(s.form, CloseWay::Button1));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(s.main) != FALSE; }));
    EXPECT_EQ(s.Value(L"Page"), L"0");
    EXPECT_EQ(s.Value(L"Colors"), L"4");
    ASSERT_TRUE(s.app.Close());
}

TEST(SettingsDialog, RemembersTheActiveTab)
{
    Session s;
    ASSERT_NE(s.form, nullptr);
    // The user clicks the third tab.
    ClickTab(s.Item(kPageControl1), s.app.Pid(), 2);
    ASSERT_TRUE(WaitUntil([&] { return SelectedTab(s.form) == 2; }));
    EXPECT_TRUE(WaitUntil([&] { return VisiblePages(s.form) == std::vector<int>{kTabSheet2}; }));
    ASSERT_TRUE(CloseSettings(s.form, CloseWay::SystemMenu));
    EXPECT_EQ(s.Value(L"Page"), L"2");
    HWND again = OpenSettings(s.app, s.main);
    ASSERT_EQ(again, s.form);
    EXPECT_EQ(SelectedTab(s.form), 2);
    EXPECT_EQ(VisiblePages(s.form), std::vector<int>{kTabSheet2});
}

TEST(SettingsDialog, PageOutsideTheTabsLeavesNoTabActive)
{
    for (const wchar_t* page : {L"7", L"-1"}) {
        Session s(std::wstring(L"[Config]\r\nPage=") + page + L"\r\n");
        ASSERT_NE(s.form, nullptr) << Narrow(page);
        EXPECT_EQ(SelectedTab(s.form), -1) << Narrow(page);
        EXPECT_TRUE(VisiblePages(s.form).empty()) << Narrow(page);
        ASSERT_TRUE(CloseSettings(s.form, CloseWay::AltF4));
        EXPECT_EQ(s.Value(L"Page"), L"-1") << Narrow(page);
    }
}

TEST(SettingsDialog, ShowsValuesOutsideTheRangesAtTheNearerEnd)
{
    Session s(L"[Config]\r\nColors=2\r\nBrightness=200\r\nContrast=0\r\ntextpos.x=1000\r\ntextpos.y=-5\r\n"
              L"Text=1\r\nText_value=Привет\r\nRunParamEn=0\r\nRunParam=-game cstrike\r\nFlip=1\r\n");
    ASSERT_NE(s.form, nullptr);
    EXPECT_TRUE(IsChecked(s.Item(kRadioButton1 + 1)));
    EXPECT_FALSE(IsChecked(s.Item(kRadioButton1 + 4)));
    EXPECT_EQ(TrackBarPosition(s.Item(kTrackBar2)), 100);
    EXPECT_EQ(TrackBarPosition(s.Item(kTrackBar1)), 1);
    EXPECT_EQ(WindowText(s.Item(kSpinEdit1)), L"800");
    EXPECT_EQ(WindowText(s.Item(kSpinEdit2)), L"0");
    EXPECT_TRUE(IsChecked(s.Item(kCheckBox3)));
    EXPECT_TRUE(IsChecked(s.Item(kCheckBox4)));
    for (int id : {kButton2, kEdit2, kSpinEdit1, kUpDown1, kSpinEdit2, kUpDown2})
        EXPECT_TRUE(IsEnabled(s.Item(id))) << id;
    EXPECT_EQ(WindowText(s.Item(kEdit2)), L"Привет");
    EXPECT_FALSE(IsChecked(s.Item(kCheckBox6)));
    EXPECT_FALSE(IsEnabled(s.Item(kEdit1)));
    EXPECT_EQ(WindowText(s.Item(kEdit1)), L"-game cstrike");
    ASSERT_TRUE(CloseSettings(s.form, CloseWay::Button1));
    ASSERT_TRUE(s.app.Close());
    EXPECT_EQ(s.Value(L"Colors"), L"2");
    EXPECT_EQ(s.Value(L"Brightness"), L"100");
    EXPECT_EQ(s.Value(L"Contrast"), L"1");
    EXPECT_EQ(s.Value(L"textpos.x"), L"800");
    EXPECT_EQ(s.Value(L"textpos.y"), L"0");
    EXPECT_EQ(s.Value(L"Text_value"), L"Привет");
    EXPECT_EQ(s.Value(L"RunParamEn"), L"0");
    EXPECT_EQ(s.Value(L"Flip"), L"1");
}

TEST(SettingsDialog, PaletteOutsideTheRadioButtonsKeepsTheCheckedOne)
{
    for (const wchar_t* colors : {L"0", L"9"}) {
        Session s(std::wstring(L"[Config]\r\nColors=") + colors + L"\r\n");
        ASSERT_NE(s.form, nullptr);
        EXPECT_TRUE(IsChecked(s.Item(kRadioButton1 + 4))) << Narrow(colors);
        ASSERT_TRUE(CloseSettings(s.form, CloseWay::CloseBox));
        ASSERT_TRUE(s.app.Close());
        EXPECT_EQ(s.Value(L"Colors"), L"5") << Narrow(colors);
    }
}

TEST(SettingsDialog, PictureCheckBoxesShowTheStoredValuesAndWriteThemBack)
{
    struct Box {
        int id;
        const wchar_t* key;
    };
    const Box boxes[] = {{kCheckBox7, L"AutoRotate"}, {kCheckBox8, L"Smooth"}};
    // Each box shows its own key: one stored value differs from the other.
    for (int odd = 0; odd < 2; ++odd) {
        std::wstring config = L"[Config]\r\n";
        for (int i = 0; i < 2; ++i)
            config += std::wstring(boxes[i].key) + (i == odd ? L"=2\r\n" : L"=0\r\n");
        Session s(config);
        ASSERT_NE(s.form, nullptr);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(IsChecked(s.Item(boxes[i].id)), i == odd) << odd << " " << i;
        // Clicking turns every box over; the close writes them back.
        for (const Box& box : boxes)
            Click(s.Item(box.id));
        ASSERT_TRUE(WaitUntil([&] {
            for (int i = 0; i < 2; ++i)
                if (IsChecked(s.Item(boxes[i].id)) == (i == odd))
                    return false;
            return true;
        }));
        ASSERT_TRUE(CloseSettings(s.form, CloseWay::Button1));
        ASSERT_TRUE(s.app.Close());
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(s.Value(boxes[i].key), i == odd ? L"0" : L"1") << odd << " " << i;
    }
}

TEST(SettingsDialog, CheckBoxesEnableTheirControlsOnlyOnChange)
{
    Session s;
    ASSERT_NE(s.form, nullptr);
    Click(s.Item(kCheckBox4));
    ASSERT_TRUE(WaitUntil([&] { return IsChecked(s.Item(kCheckBox4)); }));
    for (int id : {kButton2, kEdit2, kSpinEdit1, kUpDown1, kSpinEdit2, kUpDown2})
        EXPECT_TRUE(IsEnabled(s.Item(id))) << id;
    Click(s.Item(kCheckBox6));
    ASSERT_TRUE(WaitUntil([&] { return !IsChecked(s.Item(kCheckBox6)); }));
    EXPECT_FALSE(IsEnabled(s.Item(kEdit1)));
    // Every close copies the controls back; the next showing sets them again.
    ASSERT_TRUE(CloseSettings(s.form, CloseWay::Button1));
    ASSERT_EQ(OpenSettings(s.app, s.main), s.form);
    EXPECT_TRUE(IsChecked(s.Item(kCheckBox4)));
    EXPECT_TRUE(IsEnabled(s.Item(kEdit2)));
    EXPECT_FALSE(IsEnabled(s.Item(kEdit1)));
    ASSERT_TRUE(CloseSettings(s.form, CloseWay::Button1));
    ASSERT_TRUE(s.app.Close());
    EXPECT_EQ(s.Value(L"Text"), L"1");
    EXPECT_EQ(s.Value(L"RunParamEn"), L"0");
}

TEST(SettingsDialog, SpinEditsAreReadAsTypedAndClampedWhenLeft)
{
    struct Case {
        CloseWay way;
        const char* name;
        const wchar_t* x;
    } cases[] = {
        {CloseWay::CloseBox, "close box", L"999"},
        {CloseWay::AltF4, "Alt+F4", L"999"},
        {CloseWay::Button1, "Закрыть", L"800"},
    };
    for (const Case& c : cases) {
        Session s(L"[Config]\r\nText=1\r\n");
        ASSERT_NE(s.form, nullptr) << c.name;
        HWND x = s.Item(kSpinEdit1);
        SendMessageW(x, EM_SETSEL, 0, -1);
        Type(x, L"9a9b9");  // letters are refused
        ASSERT_TRUE(WaitUntil([&] { return WindowText(x) == L"999"; })) << c.name << ": " << Narrow(WindowText(x));
        SetText(s.Item(kSpinEdit2), L"");
        ASSERT_TRUE(CloseSettings(s.form, c.way)) << c.name;
        ASSERT_TRUE(s.app.Close());
        EXPECT_EQ(s.Value(L"textpos.x"), c.x) << c.name;
        EXPECT_EQ(s.Value(L"textpos.y"), L"0") << c.name;
    }
}

TEST(SettingsDialog, SpinEditsReadTextByTheIntegerRules)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* value;
    } cases[] = {{L"$1F", L"31"}, {L" 12", L"12"}, {L"1,5", L"0"}, {L"-", L"0"}, {L"-7", L"-7"}};
    for (const Case& c : cases) {
        Session s(L"[Config]\r\nText=1\r\n");
        ASSERT_NE(s.form, nullptr);
        SetText(s.Item(kSpinEdit2), c.text);  // pasted text is not filtered
        ASSERT_TRUE(CloseSettings(s.form, CloseWay::SystemMenu));
        ASSERT_TRUE(s.app.Close());
        EXPECT_EQ(s.Value(L"textpos.y"), c.value) << Narrow(c.text);
    }
}

// Closing the dialog writes what it changed, with the tab, at once: a crash
// right after loses none of it, nor the keys and sections the program does
// not own.
TEST(SettingsDialog, ClosingWritesTheSettingsAtOnce)
{
    Session s(L"[Notes]\r\nkept=1\r\n[Config]\r\nColors=3\r\nExtra=kept\r\n[pr:Day]\r\nColors=4\r\n");
    ASSERT_NE(s.form, nullptr);
    ClickTab(s.Item(kPageControl1), s.app.Pid(), 1);
    ASSERT_TRUE(WaitUntil([&] { return SelectedTab(s.form) == 1; }));
    Click(s.Item(kRadioButton1 + 1));
    ASSERT_TRUE(WaitUntil([&] { return IsChecked(s.Item(kRadioButton1 + 1)); }));
    Click(s.Item(kCheckBox8));
    ASSERT_TRUE(WaitUntil([&] { return IsChecked(s.Item(kCheckBox8)); }));
    SetText(s.Item(kEdit2), L"Привет");
    ASSERT_TRUE(CloseSettings(s.form, CloseWay::CloseBox));
    s.app.Kill();
    const std::wstring config = ReadConfig(s.game);
    const struct {
        const wchar_t* section;
        const wchar_t* key;
        const wchar_t* value;
    } expected[] = {
        {L"Config", L"Page", L"1"},
        {L"Config", L"Colors", L"2"},
        {L"Config", L"Smooth", L"1"},
        {L"Config", L"Text_value", L"Привет"},
        {L"Config", L"Framing", L"0"},  // untouched, written with the rest
        {L"Config", L"KeepAspect", L"<none>"},  // no longer written
        {L"Config", L"Extra", L"kept"},
        {L"Notes", L"kept", L"1"},
        {L"pr:Day", L"Colors", L"4"},
    };
    for (const auto& e : expected)
        EXPECT_EQ(ConfigValue(config, e.section, e.key), e.value) << Narrow(e.key) << "\n" << Narrow(config);
}

TEST(SettingsDialog, FailedWriteAtCloseIsReportedAndTheDialogCloses)
{
    Session s(L"[Config]\r\nColors=3\r\n");
    ASSERT_NE(s.form, nullptr);
    Click(s.Item(kRadioButton1 + 1));
    ASSERT_TRUE(WaitUntil([&] { return IsChecked(s.Item(kRadioButton1 + 1)); }));
    const std::wstring before = ReadConfig(s.game);
    auto locked = std::make_unique<ImmutableScope>(s.game.Config());
    Click(s.Item(kButton1));
    ASSERT_TRUE(ExpectBoxAndPressOk(s.app, {L"Unable to write to " + s.game.Config() + L"."}));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(s.form); }));
    EXPECT_EQ(ReadConfig(s.game), before);
    locked.reset();
    ASSERT_TRUE(s.app.Close());
    EXPECT_EQ(s.Value(L"Colors"), L"2");
}

TEST(SettingsDialog, FontChoiceStoresTheFourFontFieldsAtOnce)
{
    for (bool confirm : {true, false}) {
        Session s(L"[Config]\r\nText=1\r\nfont.name=Liberation Serif\r\nfont.size=14\r\nfont.style=2\r\n"
                  L"font.color=255\r\n");
        ASSERT_NE(s.form, nullptr);
        Click(s.Item(kButton2));
        HWND dialog = nullptr;
        ASSERT_TRUE(WaitUntil([&] {
            dialog = s.app.WaitWindow(L"#32770", std::chrono::milliseconds(0));
            return dialog != nullptr && GetDlgItem(dialog, 0x411) != nullptr;
        }));
        Settle(dialog);
        // Underline on, then OK or Cancel.
        HWND underline = GetDlgItem(dialog, 0x411);
        EXPECT_FALSE(IsChecked(underline));
        Click(underline);
        ASSERT_TRUE(WaitUntil([&] { return IsChecked(underline); }));
        PressButton(dialog, confirm ? IDOK : IDCANCEL);
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }));
        ASSERT_TRUE(CloseSettings(s.form, CloseWay::Button1));
        ASSERT_TRUE(s.app.Close());
        EXPECT_EQ(s.Value(L"font.name"), L"Liberation Serif") << confirm;
        EXPECT_EQ(s.Value(L"font.size"), L"14") << confirm;
        EXPECT_EQ(s.Value(L"font.style"), confirm ? L"6" : L"2") << confirm;
        EXPECT_EQ(s.Value(L"font.color"), L"255") << confirm;
    }
}

TEST(SettingsDialog, ShortcutCheckBoxFollowsTheDesktop)
{
    GameFolder game;
    TestDesktop desktop(game.Root() + L"Desktop");
    WriteText(desktop.Shortcut(), "not a link");
    Velmora app;
    const HWND main = app.Open(game);
    const HWND form = OpenSettings(app, main);
    ASSERT_NE(form, nullptr);
    // The first showing finds the shortcut, checks the box and writes it again.
    EXPECT_TRUE(IsChecked(DialogItem(form, kCheckBox1)));
    const auto link = ReadBytes(desktop.Shortcut());
    ASSERT_GE(link.size(), 4u);
    EXPECT_EQ(link[0], 0x4C);
    ASSERT_TRUE(CloseSettings(form, CloseWay::Button1));
    // Nothing changed: the second showing runs no shortcut action.
    WriteText(desktop.Shortcut(), "not a link");
    ASSERT_EQ(OpenSettings(app, main), form);
    EXPECT_TRUE(IsChecked(DialogItem(form, kCheckBox1)));
    EXPECT_EQ(ReadText(desktop.Shortcut()), "not a link");
    // The user's untick deletes it at once.
    Click(DialogItem(form, kCheckBox1));
    ASSERT_TRUE(WaitUntil([&] { return !IsChecked(DialogItem(form, kCheckBox1)); }));
    ASSERT_TRUE(WaitUntil([&] { return !FileExists(desktop.Shortcut()); }));
    EXPECT_FALSE(IsChecked(DialogItem(form, kCheckBox1)));
    Click(DialogItem(form, kCheckBox1));
    ASSERT_TRUE(WaitUntil([&] { return FileExists(desktop.Shortcut()); }));
    ASSERT_TRUE(CloseSettings(form, CloseWay::Button1));
    // Gone since the box was checked: the next showing unchecks it.
    DeleteFileW(desktop.Shortcut().c_str());
    ASSERT_EQ(OpenSettings(app, main), form);
    EXPECT_FALSE(IsChecked(DialogItem(form, kCheckBox1)));
    EXPECT_FALSE(FileExists(desktop.Shortcut()));
    ASSERT_TRUE(CloseSettings(form, CloseWay::Button1));
    ASSERT_TRUE(app.Close());
}

TEST(SettingsDialog, ShortcutThatCannotBeWrittenIsReportedAndLeavesTheBoxUnchecked)
{
    UserVerbs verbs(true);
    GameFolder game;
    TestDesktop desktop(game.Root() + L"Desktop");
    WriteText(desktop.Shortcut(), "an earlier shortcut");
    auto locked = std::make_unique<ImmutableScope>(desktop.Shortcut());
    const std::wstring report = L"Cannot create file \"" + desktop.Shortcut() + L"\". ";
    Velmora app;
    HWND main = app.Open(game);

    // The first showing finds the shortcut and cannot write it again; the
    // verb box still follows the registry.
    ChooseMenuItem(main, L"Настройки");
    ASSERT_TRUE(ExpectBoxAndPressOk(app, {report}));
    HWND form = app.WaitWindow(TForm2::kClassName);
    ASSERT_NE(form, nullptr);
    Settle(form);
    EXPECT_FALSE(IsChecked(DialogItem(form, kCheckBox1)));
    EXPECT_TRUE(IsChecked(DialogItem(form, kCheckBox2)));

    // The user's tick fails the same way; the shortcut already there stays.
    Click(DialogItem(form, kCheckBox1));
    ASSERT_TRUE(ExpectBoxAndPressOk(app, {report}));
    Settle(form);
    EXPECT_FALSE(IsChecked(DialogItem(form, kCheckBox1)));
    EXPECT_EQ(ReadText(desktop.Shortcut()), "an earlier shortcut");

    // Writable again: the tick writes a shell link (its header size, 0x4C, comes first).
    locked.reset();
    Click(DialogItem(form, kCheckBox1));
    ASSERT_TRUE(WaitUntil([&] { return ReadText(desktop.Shortcut()).compare(0, 1, "L") == 0; }));
    EXPECT_TRUE(IsChecked(DialogItem(form, kCheckBox1)));
    ASSERT_TRUE(CloseSettings(form, CloseWay::Button1));
    ASSERT_TRUE(app.Close());
}

TEST(SettingsDialog, VerbCheckBoxRegistersAndRemovesTheUsersVerb)
{
    UserVerbs verbs(false);
    Session s;
    ASSERT_NE(s.form, nullptr);
    HWND box = s.Item(kCheckBox2);
    EXPECT_FALSE(IsChecked(box));
    Click(box);
    ASSERT_TRUE(WaitUntil([&] { return IsChecked(box); }));
    Settle(s.form);
    EXPECT_EQ(verbs.Count(), 8);
    ASSERT_TRUE(CloseSettings(s.form, CloseWay::Button1));
    // The registry now answers "registered": the next showing keeps the box on.
    ASSERT_EQ(OpenSettings(s.app, s.main), s.form);
    EXPECT_TRUE(IsChecked(box));
    Click(box);
    ASSERT_TRUE(WaitUntil([&] { return !IsChecked(box); }));
    Settle(s.form);
    EXPECT_EQ(verbs.Count(), 0);
    ASSERT_TRUE(CloseSettings(s.form, CloseWay::Button1));
    ASSERT_EQ(OpenSettings(s.app, s.main), s.form);
    EXPECT_FALSE(IsChecked(box));

    // Gone from one extension since: the box turns off and the rest goes too.
    Click(box);
    ASSERT_TRUE(WaitUntil([&] { return IsChecked(box); }));
    ASSERT_TRUE(CloseSettings(s.form, CloseWay::Button1));
    RegDeleteKeyTree(HKEY_CURRENT_USER, UserVerbs::Key(L".jpg"));
    ASSERT_EQ(OpenSettings(s.app, s.main), s.form);
    EXPECT_FALSE(IsChecked(box));
    EXPECT_EQ(verbs.Count(), 0);
    ASSERT_TRUE(CloseSettings(s.form, CloseWay::Button1));
    ASSERT_TRUE(s.app.Close());
}

// A version that knew only BMP and JPEG put the verb on .bmp, .jpg and .jpeg:
// the first showing finds it registered and registers it for every kind.
TEST(SettingsDialog, VerbOfAnEarlierVersionIsExtendedToEveryPictureKind)
{
    UserVerbs verbs(false);
    for (const wchar_t* extension : {L".bmp", L".jpg", L".jpeg"})
        RegCreate(HKEY_CURRENT_USER, UserVerbs::Key(extension));
    Session s;
    ASSERT_NE(s.form, nullptr);
    EXPECT_TRUE(IsChecked(s.Item(kCheckBox2)));
    Settle(s.form);
    EXPECT_EQ(verbs.Count(), 8);
    ASSERT_TRUE(CloseSettings(s.form, CloseWay::Button1));
    ASSERT_TRUE(s.app.Close());
}
