#include "Backgrounds.h"
#include "Driver.h"
#include "Form2Driver.h"
#include "Pictures.h"
#include "UnixTools.h"
#include "keep/StockPackageWriter.h"
#include "core/LockName.h"
#include "core/win/CanonicalPath.h"
#include "TestHandles.h"
#include "core/win/Handles.h"
#include "ui/Form2.h"
#include "ui/InputBox.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <thread>


namespace {

RECT ClientRectIn(HWND child, HWND parent)
{
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

constexpr DWORD kAllSharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

struct Launch {
    std::string config;
    std::wstring expectedTail;
};

}  // namespace

TEST(MainWindow, LooksAsDefined)
{
    GameFolder game;
    Velmora app;
    HWND main = app.Open(game);

    EXPECT_EQ(WindowText(main), L"CS Velmora");
    EXPECT_EQ(WindowText(FindChild(main, L"Static")), L"Выберите фоновую картинку...");
    RECT client;
    GetClientRect(main, &client);
    EXPECT_EQ(client.right, 400);
    EXPECT_EQ(client.bottom, 376);
    LONG style = GetWindowLongW(main, GWL_STYLE);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);

    // Centred on the work area.
    RECT window, work;
    GetWindowRect(main, &window);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_NEAR((window.left + window.right) / 2, (work.left + work.right) / 2, 1);
    EXPECT_NEAR((window.top + window.bottom) / 2, (work.top + work.bottom) / 2, 1);

    HWND label = FindChild(main, L"Static");
    HWND bar = FindChild(main, PROGRESS_CLASSW);
    ASSERT_TRUE(label && bar);
    RECT l = ClientRectIn(label, main), b = ClientRectIn(bar, main);
    EXPECT_EQ(l.left, 9);
    EXPECT_EQ(l.top, 12);
    EXPECT_EQ(b.left, 9);
    EXPECT_EQ(b.top, 33);
    EXPECT_EQ(b.right - b.left, 382);
    EXPECT_EQ(b.bottom - b.top, 17);
    EXPECT_EQ(SendMessageW(bar, PBM_GETRANGE, FALSE, 0), 11);
    EXPECT_EQ(SendMessageW(bar, PBM_GETRANGE, TRUE, 0), 0);
    EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 0);
    // Below them the switch between the classic and the HD background, and
    // the view of the background.
    HWND classic = FindChild(main, L"Button", 0), hd = FindChild(main, L"Button", 1);
    HWND view = FindChild(main, L"TBackgroundView");
    ASSERT_TRUE(classic && hd && view);
    RECT c = ClientRectIn(classic, main), h = ClientRectIn(hd, main), v = ClientRectIn(view, main);
    EXPECT_EQ(c.left, 9);
    EXPECT_EQ(c.top, 58);
    EXPECT_EQ(h.top, 58);
    EXPECT_EQ(v.left, 9);
    EXPECT_EQ(v.top, 80);
    EXPECT_EQ(v.right - v.left, 382);
    EXPECT_EQ(v.bottom - v.top, 287);
    EXPECT_EQ(SendMessageW(classic, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_FALSE(IsWindowEnabled(hd));

    struct Item {
        const wchar_t* caption;
        const wchar_t* shortcut;
        bool enabled;
    };
    const Item items[] = {
        {L"Выбрать картинку", L"Ctrl+O", true}, {L"Восстановить картинку", L"", false},
        {L"Вернуть предыдущий фон", L"Ctrl+Z", false}, {L"Сохранить фон как картинку…", L"Ctrl+S", false},
        {L"Запустить CS", L"Ctrl+R", true},     {L"Выход", L"Ctrl+W", true},
        {L"Настройки", L"Ctrl+P", true},        {L"Помощь", L"F1", true},
        {L"О программе", L"", true},
    };
    for (const Item& item : items) {
        MenuItem found = FindMenuItem(main, item.caption);
        ASSERT_TRUE(found.found) << Narrow(item.caption);
        EXPECT_EQ(found.shortcut, item.shortcut) << Narrow(item.caption);
        EXPECT_EQ(found.enabled, item.enabled) << Narrow(item.caption);
    }
    // The bar's layout: menus, items and separators in order.
    std::wstring layout;
    for (const MenuEntry& e : ReadMenu(main))
        layout += std::wstring(static_cast<std::size_t>(e.depth), L' ') + e.caption + L"|";
    EXPECT_EQ(Narrow(layout), "Файл| Выбрать картинку| Восстановить картинку| Вернуть предыдущий фон|"
                              " Сохранить фон как картинку…| -| Запустить CS| -|"
                              " Выход|"
                              "Сервис| Настройки|Помощь| Помощь| -| О программе|");
    EXPECT_TRUE(app.Close());
}

// The Russian captions need a face with Cyrillic on any Windows: every control
// that shows text, in the main window, the settings dialog and the input box,
// takes the dialog shell font at 8 pt (11 pixels at 96 DPI).
TEST(MainWindow, EveryFormUsesTheDialogShellFont)
{
    SettingsSession s;
    ASSERT_NE(s.form, nullptr);
    Click(s.Item(form2::kButton4));
    HWND box = WaitInputBox(s.app);
    ASSERT_NE(box, nullptr);
    Settle(box);

    const std::set<std::wstring> textClasses = {L"Static", L"Button", L"Edit", L"ComboBox", L"SysTabControl32"};
    std::map<HWND, int> checked;   // by form
    for (const WindowFont& f : ReadWindowFonts(s.app.Pid())) {
        if (!textClasses.count(f.className))
            continue;
        const HWND form = GetAncestor(f.window, GA_ROOT);
        EXPECT_EQ(f.face, L"MS Shell Dlg 2") << Narrow(f.className) << " " << f.id << " of " << Narrow(ClassOf(form));
        EXPECT_EQ(f.height, -11) << Narrow(f.className) << " " << f.id << " of " << Narrow(ClassOf(form));
        ++checked[form];
    }
    EXPECT_EQ(checked[s.main], 3);        // Label1 and the switch's two buttons
    EXPECT_EQ(checked[s.form], 47);       // every control of its definition but the pages, bars, arrows and views
    EXPECT_EQ(checked[box], 4);           // prompt, edit, OK and Cancel

    ASSERT_TRUE(Dismiss(box, IDCANCEL));
    ASSERT_TRUE(CloseSettings(s.form, CloseWay::Button1));
    ASSERT_TRUE(s.app.Close());
}

TEST(MainWindow, CarriesItsIconIn16And32PixelsAt256ColoursAnd24Bits)
{
    const LoadedModule exe(
        LoadLibraryExW((TestProgramFolder() + L"Velmora.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    ASSERT_TRUE(exe);
    HRSRC group = FindResourceW(exe.get(), MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
    ASSERT_NE(group, nullptr);
    const auto* dir = static_cast<const BYTE*>(LockResource(LoadResource(exe.get(), group)));
    const WORD count = *reinterpret_cast<const WORD*>(dir + 4);
    std::set<std::pair<int, int>> formats;
    for (WORD i = 0; i < count; ++i) {
        const BYTE* entry = dir + 6 + 14 * i;  // width, height, colours, reserved, planes, bit count...
        formats.insert({entry[0], *reinterpret_cast<const WORD*>(entry + 6)});
    }
    EXPECT_EQ(formats, (std::set<std::pair<int, int>>{{16, 8}, {16, 24}, {32, 8}, {32, 24}}));
}

TEST(MainWindow, RestoreIsEnabledOnlyByAPackageFile)
{
    for (int kind = 0; kind < 3; ++kind) {
        GameFolder game;
        if (kind == 1)
            WriteText(game.Root() + L"cs16img.ipk", "x");
        if (kind == 2)
            CreateDirectoryW((game.Root() + L"cs16img.ipk").c_str(), nullptr);
        Velmora app;
        HWND main = app.Open(game);
        EXPECT_EQ(FindMenuItem(main, L"Восстановить картинку").enabled, kind == 1) << kind;
        EXPECT_TRUE(app.Close());
    }
}

TEST(MainWindow, HelpAndAboutBoxes)
{
    GameFolder game;
    Velmora app;
    HWND main = app.Open(game);

    PressKeys(main, {VK_F1});
    MessageBoxInfo help;
    ASSERT_TRUE(app.WaitMessageBox(help));
    EXPECT_EQ(help.caption, L"Помощь");
    EXPECT_EQ(help.owner, main);
    EXPECT_EQ(help.text,
              L"Чтобы сменить фоновую картинку CS 1.6,\rщёлкните пункт меню Файл-Выбрать картинку\r"
              L"или нажмите Ctrl+O.\r\rЧтобы восстановить исходную картинку,\r"
              L"щелкните пункт меню Файл-Восстановить картинку.\r\r"
              L"Для наилучшего качества изображения используйте\rкартинки с расширением 800\x0445" L"600.");
    EXPECT_EQ(MessageBoxIcon(help.window), kInformationIcon);
    EXPECT_EQ(help.buttons.size(), 1u);
    ASSERT_TRUE(Dismiss(help.window));

    ChooseMenuItem(main, L"О программе");
    MessageBoxInfo about;
    ASSERT_TRUE(app.WaitMessageBox(about));
    EXPECT_EQ(about.caption, L"О программе");
    EXPECT_EQ(about.owner, main);
    EXPECT_EQ(MessageBoxIcon(about.window), kInformationIcon);
    std::size_t lines = 1;
    for (wchar_t c : about.text)
        lines += c == L'\r';
    EXPECT_EQ(lines, 4u);
    EXPECT_EQ(about.text.substr(0, about.text.find(L'\r')), L"CS Velmora " + ReleaseVersion());
    ASSERT_TRUE(Dismiss(about.window));

    EXPECT_TRUE(app.Close());
}

TEST(MainWindow, StartsTheGameWithItsLaunchParameters)
{
    const Launch cases[] = {
        {"", L" - console -game cstrike -w 800 -gl -noforcemaccel -noforcemparms -noforcemsbd"},
        {"[Config]\r\nRunParamEn=0\r\nRunParam=-game x\r\n", L""},
        {"[Config]\r\nRunParamEn=1\r\nRunParam=\r\n", L" "},
        {"[Config]\r\nRunParam=+connect 1.2.3.4 %PATH% \"q\"\r\n", L" +connect 1.2.3.4 %PATH% \"q\""},
    };
    for (const Launch& c : cases) {
        GameFolder game;
        // A game folder whose path has blanks in it, and a stand-in game.
        const std::wstring folder = game.Root() + L"Counter Strike 1.6\\";
        CreateDirectoryW(folder.c_str(), nullptr);
        ASSERT_TRUE(CopyFileW((TestProgramFolder() + L"FakeHl.exe").c_str(), (folder + L"hl.exe").c_str(), FALSE));
        ASSERT_TRUE(CopyFileW(game.Exe().c_str(), (folder + L"Velmora.exe").c_str(), FALSE));
        if (!c.config.empty())
            WriteText(folder + L"Velmora.cfg", c.config);
        Velmora app;
        HWND main = app.Open(folder + L"Velmora.exe", L"", game.Root());
        PressKeys(main, {VK_CONTROL, 'R'});
        const std::wstring record = folder + L"hl-run.txt";
        ASSERT_TRUE(WaitUntil([&] { return FileExists(record) && !ReadText(record).empty(); }));
        std::wstring text = Widen(ReadText(record));
        auto newline = text.find(L'\n');
        EXPECT_EQ(text.substr(0, newline), L"\"" + folder + L"hl.exe\"" + c.expectedTail);
        std::wstring workDir = text.substr(newline + 1);
        workDir.erase(workDir.find_last_not_of(L"\n\\") + 1);
        EXPECT_EQ(workDir + L"\\", folder);
        EXPECT_FALSE(app.HasMessageBox());
        EXPECT_TRUE(IsWindow(main));
        EXPECT_TRUE(app.Close());
    }
}

TEST(MainWindow, EveryWayOfClosingSavesTheSettings)
{
    enum Way { CloseBox, ExitItem, CtrlW, AltF4, SystemMenu };
    for (Way way : {CloseBox, ExitItem, CtrlW, AltF4, SystemMenu}) {
        GameFolder game;
        Velmora app;
        HWND main = app.Open(game);
        switch (way) {
        case CloseBox: PostMessageW(main, WM_CLOSE, 0, 0); break;
        case ExitItem: ChooseMenuItem(main, L"Выход"); break;
        case CtrlW: PressKeys(main, {VK_CONTROL, 'W'}); break;
        case AltF4: PressKeys(main, {VK_MENU, VK_F4}); break;
        case SystemMenu: PostMessageW(main, WM_SYSCOMMAND, SC_CLOSE, 0); break;
        }
        EXPECT_TRUE(app.WaitExit()) << way;
        EXPECT_TRUE(FileExists(game.Config())) << way;
    }
}

TEST(MainWindow, SettingsAreShownModally)
{
    GameFolder game;
    Velmora app;
    HWND main = app.Open(game);
    PressKeys(main, {VK_CONTROL, 'P'});
    HWND settings = app.WaitWindow(L"TForm2");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(WindowText(settings), L"Настройки");
    EXPECT_FALSE(IsWindowEnabled(main));
    PostMessageW(settings, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(settings) && IsWindowEnabled(main); }));

    // Closed, it hands the activation back to the main window, not to whatever
    // window the system would pick next.
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == main; }, std::chrono::seconds(3)));
    EXPECT_TRUE(app.Close());
}

TEST(MainWindow, ChoosesAPictureThroughTheOpenDialog)
{
    GameFolder game;
    const std::wstring picture = game.Root() + L"My Pictures\\sunset.bmp";
    CreateDirectoryW((game.Root() + L"My Pictures").c_str(), nullptr);
    WriteBytes(picture, Bmp24(Pattern(64, 48)));
    WriteText(game.Root() + L"My Pictures\\old.pcx", "not a picture");
    Velmora app;
    HWND main = app.Open(game);

    // A typed name of a file that does not exist closes the dialog normally and changes nothing.
    HWND dialog = OpenPictureChooser(app, main);
    ASSERT_NE(dialog, nullptr);
    HWND preview = DialogItem(dialog, 201);
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(IsWindowVisible(preview));
    HWND readOnly = DialogItem(dialog, 0x410);  // chx1
    EXPECT_TRUE(!readOnly || !IsWindowVisible(readOnly));
    EXPECT_TRUE(GetWindowLongW(dialog, GWL_STYLE) & WS_THICKFRAME);
    OpenTyped(dialog, game.Root() + L"My Pictures\\missing.bmp");
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }));
    Sleep(300);
    EXPECT_FALSE(app.HasMessageBox());
    EXPECT_EQ(WindowText(FindChild(main, L"Static")), L"Выберите фоновую картинку...");

    // A .pcx file typed by name ends in the unknown-extension error.
    dialog = OpenPictureChooser(app, main);
    ASSERT_NE(dialog, nullptr);
    OpenTyped(dialog, game.Root() + L"My Pictures\\old.pcx");
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }));
    ASSERT_TRUE(ExpectBoxAndPressOk(app, {L"Unknown picture file extension (.pcx)"}));

    // A real picture becomes the twelve tiles; the next opening shows the last name.
    dialog = OpenPictureChooser(app, main);
    ASSERT_NE(dialog, nullptr);
    OpenTyped(dialog, picture);
    EXPECT_TRUE(app.WaitStatus(L"Готово"));
    for (int i = 0; i < 12; ++i)
        EXPECT_TRUE(FileExists(game.Tile(i))) << i;

    dialog = OpenPictureChooser(app, main);
    ASSERT_NE(dialog, nullptr);
    HWND edit = FileNameBox(dialog);
    EXPECT_NE(WindowText(edit).find(L"sunset.bmp"), std::wstring::npos) << Narrow(WindowText(edit));
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }));
    EXPECT_TRUE(app.Close());
}

// Closing while a conversion runs: the window stays up with its status line
// until the conversion has ended, then the settings are saved once and the
// program ends. A tile held open, with all sharing so that it can still be
// read and kept, cannot be replaced: it keeps the conversion at a known point.
TEST(MainWindow, ClosingDuringAConversionWaitsForItsEnd)
{
    const std::string config = "[Config]\r\nColors=2\r\n";
    {
        // /setbg fails at tile 12; a second close and a menu command meanwhile change nothing.
        GameFolder game;
        const std::wstring picture = game.Root() + L"photo.bmp";
        WriteBytes(picture, Bmp24(Pattern(80, 60)));
        WriteText(game.Config(), config);
        WriteText(game.Tile(11), "old");
        HeldFile held(game.Tile(11), kAllSharing);
        Velmora app;
        HWND main = app.Open(game, L"/setbg \"" + picture + L"\"");
        PostMessageW(main, WM_CLOSE, 0, 0);
        ChooseMenuItem(main, L"О программе");
        PostMessageW(main, WM_CLOSE, 0, 0);
        MessageBoxInfo box;
        ASSERT_TRUE(WaitBox(app, {L"File access denied.", L"CS Velmora", kErrorIcon, main}, box));
        EXPECT_TRUE(IsWindowVisible(main));
        EXPECT_EQ(WindowText(FindChild(main, L"Static")), L"Обработка изображения \"800_3_d_loading\"...");
        EXPECT_EQ(ReadText(game.Config()), config);
        EXPECT_TRUE(Dismiss(box.window));
        EXPECT_TRUE(app.WaitExit());
        const std::string saved = ReadText(game.Config());
        EXPECT_EQ(saved.rfind(config, 0), 0u) << saved;
        EXPECT_NE(saved.find("Flip="), std::string::npos) << saved;
        held.Release();
        EXPECT_EQ(ReadText(game.Tile(11)), "old");
        EXPECT_EQ(BackgroundFiles(game).size(), 12u);
    }
    {
        // From the menu: closed at tile 1, still open at tile 12, closed after it.
        GameFolder game;
        const std::wstring picture = game.Root() + L"photo.bmp";
        WriteBytes(picture, Bmp24(Pattern(80, 60)));
        WriteText(game.Config(), config);
        WriteText(game.Tile(0), "old");
        WriteText(game.Tile(11), "old");
        HeldFile first(game.Tile(0), kAllSharing);
        HeldFile last(game.Tile(11), kAllSharing);
        Velmora app;
        HWND main = app.Open(game);
        HWND dialog = OpenPictureChooser(app, main);
        ASSERT_NE(dialog, nullptr);
        OpenTyped(dialog, picture);
        // A tile's new file stands beside it until it is moved into place.
        ASSERT_TRUE(WaitUntil([&] { return FileExists(game.Tile(0) + L".new"); }));
        PostMessageW(main, WM_CLOSE, 0, 0);
        first.Release();
        ASSERT_TRUE(WaitUntil([&] { return FileExists(game.Tile(11) + L".new"); }));
        EXPECT_TRUE(IsWindowVisible(main));
        EXPECT_EQ(ReadText(game.Config()), config);
        last.Release();
        EXPECT_TRUE(app.WaitExit());
        for (int i : {0, 11})
            EXPECT_NE(ReadText(game.Tile(i)), "old") << i;
        EXPECT_EQ(BackgroundFiles(game).size(), 12u);
        EXPECT_EQ(ReadText(game.Config()).rfind(config, 0), 0u);
    }
}

namespace {

// A window of another program in front of Velmora, as when the user works
// elsewhere while Velmora reports an error: a top-level window of the test
// process with a message loop of its own, brought to the front.
class FrontWindow {
public:
    FrontWindow()
    {
        thread_ = std::thread([this] {
            WNDCLASSW wc{};
            wc.lpfnWndProc = DefWindowProcW;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = L"VelmoraTestFront";
            RegisterClassW(&wc);
            HWND window = CreateWindowExW(0, wc.lpszClassName, L"Another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                          0, 0, 300, 200, nullptr, nullptr, wc.hInstance, nullptr);
            SetForegroundWindow(window);
            threadId_ = GetCurrentThreadId();
            window_ = window;
            MSG msg;
            while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            DestroyWindow(window);
        });
        WaitUntil([&] { return window_ != nullptr; });
    }
    ~FrontWindow()
    {
        PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
        thread_.join();
    }
    FrontWindow(const FrontWindow&) = delete;
    FrontWindow& operator=(const FrontWindow&) = delete;
    bool InFront() const
    {
        return WaitUntil([&] { return GetForegroundWindow() == window_; }, std::chrono::seconds(5));
    }

private:
    std::thread thread_;
    std::atomic<DWORD> threadId_{0};
    std::atomic<HWND> window_{nullptr};
};

// Waits for the error report, checks its owner and that the owner is disabled
// while it is up, and dismisses it.
void ExpectReportOwnedBy(const Velmora& app, HWND owner, const std::wstring& text)
{
    MessageBoxInfo box;
    ASSERT_TRUE(WaitBox(app, {text, L"CS Velmora", kErrorIcon, owner}, box));
    EXPECT_FALSE(IsWindowEnabled(owner));
    EXPECT_TRUE(Dismiss(box.window));
}

}  // namespace

// Velmora in the background, with no active window of its own: its error
// reports are still owned by the window that asks, so they cannot hide behind
// other windows while that window stays usable.
TEST(MainWindow, ErrorReportsInTheBackgroundAreOwnedByTheAskingWindow)
{
    // The main window's close, from the taskbar, cannot write the settings.
    {
        GameFolder game;
        WriteText(game.Config(), "[Config]\r\nColors=3\r\n");
        ImmutableScope locked(game.Config());
        Velmora app;
        HWND main = app.Open(game);
        ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == main; }));
        FrontWindow front;
        ASSERT_TRUE(front.InFront());
        PostMessageW(main, WM_CLOSE, 0, 0);
        ExpectReportOwnedBy(app, main, L"Unable to write to " + game.Config() + L".");
        EXPECT_TRUE(app.WaitExit());
    }
    // The settings dialog's close cannot write the settings.
    {
        SettingsSession s(L"[Config]\r\nColors=3\r\n");
        ASSERT_NE(s.form, nullptr);
        ImmutableScope locked(s.game.Config());
        FrontWindow front;
        ASSERT_TRUE(front.InFront());
        PostMessageW(s.form, WM_SYSCOMMAND, SC_CLOSE, 0);
        ExpectReportOwnedBy(s.app, s.form, L"Unable to write to " + s.game.Config() + L".");
        EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(s.form); }));
    }
}

// An hl.exe that cannot be started (here an empty file) gets the error
// report with the system's reason; the window stays open.
TEST(MainWindow, AGameThatCannotStartIsReported)
{
    GameFolder game;
    Velmora app;
    HWND main = app.Open(game);
    ASSERT_TRUE(WaitInteractive(app, main));
    PressKeys(main, {VK_CONTROL, 'R'});
    ExpectedBox report{L"Cannot start \"" + game.Root() + L"hl.exe\". "};
    report.owner = main;
    EXPECT_TRUE(ExpectBoxAndPressOk(app, report));
    ExpectStaysOpen(app, main);
    EXPECT_TRUE(app.Close());
}

TEST(MainWindow, ScalesWithTheScreenDpi)
{
    GameFolder game;
    ScreenDpiScope dpi(120);
    Velmora app;
    HWND main = app.Open(game);
    RECT client;
    GetClientRect(main, &client);
    EXPECT_EQ(client.right, 500);
    EXPECT_EQ(client.bottom, 470);
    HWND bar = FindChild(main, PROGRESS_CLASSW);
    RECT b = ClientRectIn(bar, main);
    EXPECT_EQ(b.left, 11);
    EXPECT_EQ(b.right - b.left, 478);
    EXPECT_TRUE(app.Close());
}

// A picture dropped on the window from Explorer is converted as one chosen in
// the open dialog: of several files the first, an unknown kind reported as
// such with the tiles left alone, nothing while a dialog of the window is up.
TEST(MainWindow, ConvertsTheFirstPictureDroppedOnIt)
{
    GameFolder game;
    WriteConfig(game, kIdentity);
    const std::wstring folder = game.Root() + L"My Pictures\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    const Image first = Pattern(800, 600);
    WriteBytes(folder + L"summer day.bmp", Bmp24(first));
    WriteBytes(folder + L"winter.jpg", JpegOf(Image(40, 30, 0x3060C0)));
    WriteText(folder + L"old.pcx", "not a picture");
    Velmora app;
    HWND main = app.Open(game);
    ASSERT_TRUE(WaitInteractive(app, main));
    // Explorer drops only on windows that take files.
    EXPECT_TRUE(GetWindowLongW(main, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);

    ASSERT_TRUE(DropFiles(main, {folder + L"summer day.bmp", folder + L"winter.jpg"}));
    ASSERT_TRUE(app.WaitStatus(L"Готово"));
    const Image canvas = CanvasFromTiles(game);
    EXPECT_TRUE(canvas.pixels == first.pixels);
    const std::vector<std::uint8_t> tiles = AllTiles(game);

    ASSERT_TRUE(DropFiles(main, {folder + L"old.pcx", folder + L"winter.jpg"}));
    ASSERT_TRUE(ExpectBoxAndPressOk(app, {L"Unknown picture file extension (.pcx)", L"CS Velmora", kErrorIcon, main}));
    EXPECT_TRUE(AllTiles(game) == tiles) << "the tiles changed";
    EXPECT_EQ(BackgroundFiles(game).size(), 12u);

    // With the settings dialog up the window takes no command.
    ChooseMenuItem(main, L"Настройки");
    HWND settings = app.WaitWindow(L"TForm2");
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(DropFiles(main, {folder + L"winter.jpg"}));
    Settle(main);
    Sleep(300);
    EXPECT_TRUE(AllTiles(game) == tiles) << "the tiles changed";
    EXPECT_FALSE(app.HasMessageBox());
    PostMessageW(settings, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(main); }));

    EXPECT_TRUE(app.Close());
}

// One change of the background at a time: while a conversion runs, the
// commands that change the background are grey and refused even when they
// arrive, and pictures dropped meanwhile wait for it, the last one winning, so
// the background is always wholly one picture. The running conversion is held
// waiting for the folder, which the test keeps locked.
TEST(MainWindow, PicturesDroppedDuringAConversionWaitForIt)
{
    GameFolder game;
    WriteConfig(game, kIdentity);
    const std::wstring red = game.Root() + L"red.bmp", green = game.Root() + L"green.bmp";
    WriteBytes(red, Bmp24(Image(16, 12, 0xFF0000)));
    WriteBytes(green, Bmp24(Image(16, 12, 0x00FF00)));
    WriteText(game.Root() + L"old.pcx", "not a picture");
    // Something to restore and to undo, were they allowed.
    ASSERT_TRUE(RunSetBg(game, green));
    WriteTiles(game, StockTiles());
    WriteBytes(StockPackageOf(game), MakeStockPackage(StockTiles()));
    // The stock tiles over the background the program wrote last would bring
    // the question after an update; this is about the drops alone.
    DeleteFileW((game.Root() + L"Velmora-last.ipk").c_str());
    KernelHandle lock(CreateMutexW(nullptr, TRUE, BackgroundLockName(CanonicalFolder(game.Background())).c_str()));
    ASSERT_TRUE(lock);
    Velmora app;
    HWND main = app.Open(game);
    ASSERT_TRUE(WaitInteractive(app, main));
    ASSERT_TRUE(ItemEnabled(main, kRestoreItem));
    ASSERT_TRUE(ItemEnabled(main, kUndoItem));

    ASSERT_TRUE(DropFiles(main, {red}));
    ASSERT_TRUE(app.WaitStatus(L"Ожидание окончания другой обработки..."));
    for (const wchar_t* item : {L"Выбрать картинку", kRestoreItem, kUndoItem})
        EXPECT_FALSE(ItemEnabled(main, item)) << Narrow(item);
    for (int command : {102, 110, 111})
        PostMessageW(main, WM_COMMAND, MAKEWPARAM(command, 0), 0);
    PressKeys(main, {VK_CONTROL, 'Z'});
    ASSERT_TRUE(DropFiles(main, {game.Root() + L"old.pcx"}));
    ASSERT_TRUE(DropFiles(main, {game.Root() + L"red.bmp"}));
    ASSERT_TRUE(DropFiles(main, {green}));
    Settle(main);
    EXPECT_FALSE(app.HasMessageBox());
    EXPECT_EQ(ReadTiles(game), StockTiles());

    // Red is made, then green, the last dropped; nothing else comes between.
    ReleaseMutex(lock.get());
    EXPECT_TRUE(WaitUntil([&] {
        if (WindowText(FindChild(main, L"Static")) != L"Готово" || !ItemEnabled(main, L"Выбрать картинку"))
            return false;
        const Image canvas = CanvasFromTiles(game);
        return canvas.At(0, 0) == 0x00FF00 && canvas.At(799, 599) == 0x00FF00;
    }, std::chrono::seconds(60)));
    EXPECT_FALSE(app.HasMessageBox());
    // The one before green is red: the restore and the undo never ran.
    EXPECT_FALSE(ChooseUndo(app, main));
    EXPECT_TRUE(WaitUntil([&] { return CanvasFromTiles(game).At(0, 0) == 0xFF0000; }));
    EXPECT_FALSE(ChooseUndo(app, main));
    EXPECT_TRUE(WaitUntil([&] { return CanvasFromTiles(game).At(0, 0) == 0x00FF00; }));
    EXPECT_TRUE(app.Close());
}

// The open dialog's filter offers every kind the loaders read, by each of
// its extensions, and its last entry every file.
TEST(MainWindow, OpenDialogListsThePictureKinds)
{
    GameFolder game;
    const std::wstring folder = game.Root() + L"Pictures\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    for (const wchar_t* extension : {L"bmp", L"jpg", L"jpeg", L"pcx", L"png", L"gif", L"tif", L"tiff", L"webp",
                                     L"ico", L"emf", L"wmf", L"txt"})
        WriteText(folder + L"kind-" + extension + L"." + extension, "x");
    Velmora app;
    HWND main = app.Open(game);
    HWND dialog = OpenPictureChooser(app, main);
    ASSERT_NE(dialog, nullptr);
    OpenTyped(dialog, folder);   // a folder's name opens that folder

    // The list may show names without their extensions.
    std::set<std::wstring> expected = {L"kind-bmp", L"kind-jpg",  L"kind-jpeg", L"kind-png", L"kind-gif",
                                       L"kind-tif", L"kind-tiff", L"kind-webp", L"kind-ico", L"kind-emf",
                                       L"kind-wmf"};
    const auto expectShown = [&] {
        std::set<std::wstring> shown;
        WaitUntil([&] {
            shown.clear();
            for (const std::wstring& item : ReadListViews(dialog))
                shown.insert(item.substr(0, item.find(L'.')));
            return shown == expected;
        }, std::chrono::seconds(10));
        std::string listed;
        for (const std::wstring& name : shown)
            listed += Narrow(name) + " ";
        EXPECT_EQ(shown, expected) << listed;
    };
    expectShown();
    // "Все файлы", the last entry of the filter.
    HWND types = DialogItem(dialog, 0x470);  // cmb1
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(ComboItems(types), (std::vector<std::wstring>{L"Рисунки", L"Все файлы"}));
    // The dialog takes a choice in the list once it is made (CBN_SELENDOK).
    SendMessageW(types, CB_SETCURSEL, 1, 0);
    PostMessageW(GetParent(types), WM_COMMAND, MAKEWPARAM(0x470, CBN_SELENDOK), reinterpret_cast<LPARAM>(types));
    expected.insert({L"kind-pcx", L"kind-txt"});
    expectShown();

    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }));
    EXPECT_TRUE(app.Close());
}
