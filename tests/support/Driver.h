#pragma once
#include <windows.h>

#include <chrono>
#include <initializer_list>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Drives the real Velmora.exe from outside, as a user would: a throwaway game
// folder, the process, its windows, menus and message boxes.

std::wstring TestProgramFolder();      // where the test programs and Velmora.exe are built
std::wstring SourceFolder();           // the repository (VELMORA_SOURCE), Windows form
std::wstring ReleaseVersion();         // the line of VERSION in the repository
std::vector<std::uint8_t> ReadBytes(const std::wstring& path);
void WriteBytes(const std::wstring& path, const std::vector<std::uint8_t>& bytes);
void WriteText(const std::wstring& path, const std::string& bytes);
std::string ReadText(const std::wstring& path);
bool FileExists(const std::wstring& path);
std::string Md5Hex(const std::vector<std::uint8_t>& bytes);
std::wstring Widen(const std::string& utf8);
std::string Narrow(const std::wstring& text);   // UTF-8, for messages

// The text of the configuration file a first run leaves behind, and the file
// itself byte for byte: UTF-16 LE after its byte-order mark.
extern const std::string kDefaults;
std::string DefaultsFile();
// A configuration file as the program makes it: the UTF-16 LE byte-order mark
// and the text in UTF-16 LE.
std::string UnicodeFile(const std::wstring& text);
// The text of a configuration file read as the profile functions read it:
// UTF-16 LE after its byte-order mark, the ANSI code page otherwise.
std::wstring ConfigText(const std::string& bytes);

// A game folder of its own for every test: hl.exe, the background folder and
// a copy of Velmora.exe, under build/win64/work/<suite>.<test>/.
class GameFolder {
public:
    explicit GameFolder(bool withHl = true, bool withBackground = true);
    const std::wstring& Root() const { return root_; }         // with trailing backslash
    std::wstring Background() const { return root_ + L"CSTRIKE\\RESOURCE\\background\\"; }
    std::wstring Exe() const { return root_ + L"Velmora.exe"; }
    std::wstring Config() const { return root_ + L"Velmora.cfg"; }
    std::wstring Tile(int index) const;                         // 0..11, the .tga path

private:
    std::wstring root_;
};

// A file held open as another program holds it (the game reading a tile, a
// virus scanner), with the sharing it grants, until Release() or the end of
// the scope.
class HeldFile {
public:
    HeldFile(const std::wstring& path, DWORD share);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    void Release();
    // Lets go from a thread of its own `delay` after `trigger` has appeared.
    void ReleaseAfter(const std::wstring& trigger, std::chrono::milliseconds delay);

private:
    HANDLE file_ = INVALID_HANDLE_VALUE;
    std::thread releaser_;
};

// The extended form (\\?\) of a full path, which the file calls take at any
// length.
std::wstring Extended(const std::wstring& path);
// The names of the files and folders in a folder (any path length), or of its
// files alone, sorted.
enum class Entries { All, FilesOnly };
std::vector<std::wstring> FolderEntries(const std::wstring& folder, Entries which = Entries::All);
// Makes a folder below `base` (a folder path with a trailing backslash) whose
// path is `length` characters long with its trailing backslash, one level at
// a time through the extended form; the result is the ordinary form.
std::wstring MakeLongFolder(const std::wstring& base, std::size_t length);

struct MessageBoxInfo {
    HWND window = nullptr;
    std::wstring caption;
    std::wstring text;
    HWND owner = nullptr;
    std::vector<std::wstring> buttons;
};

class Velmora {
public:
    Velmora() = default;
    ~Velmora();
    Velmora(const Velmora&) = delete;
    Velmora& operator=(const Velmora&) = delete;

    // Starts exe with the given argument text (appended after the quoted path).
    void Start(const std::wstring& exe, const std::wstring& arguments = L"", const std::wstring& workDir = L"");
    void Start(const GameFolder& folder, const std::wstring& arguments = L"") { Start(folder.Exe(), arguments); }
    DWORD Pid() const { return pid_; }
    bool WaitExit(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    bool Running() const;
    void Kill();

    // The first visible top-level window of the given class, or null on timeout.
    HWND WaitWindow(const wchar_t* className, std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;
    HWND MainWindow(std::chrono::milliseconds timeout = std::chrono::seconds(20)) const { return WaitWindow(L"TForm1", timeout); }
    // Waits for a message box (a #32770 dialog) of the process.
    bool WaitMessageBox(MessageBoxInfo& info, std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;
    bool HasMessageBox() const;
    // Waits until the main window's status line reads `text`.
    bool WaitStatus(const std::wstring& text, std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;

private:
    HANDLE process_ = nullptr;
    DWORD pid_ = 0;
};

// Reads the parts of a message box: caption, text, owner and button captions.
MessageBoxInfo ReadMessageBox(HWND dialog);
// Presses a message box button by its identifier (IDOK, IDYES, IDNO...).
void PressButton(HWND dialog, int id);
// The icon a message box shows: IDI_ERROR, IDI_QUESTION... as their ids, 0 when none.
int MessageBoxIcon(HWND dialog);
inline const int kErrorIcon = static_cast<int>(reinterpret_cast<ULONG_PTR>(IDI_ERROR));
inline const int kQuestionIcon = static_cast<int>(reinterpret_cast<ULONG_PTR>(IDI_QUESTION));
inline const int kInformationIcon = static_cast<int>(reinterpret_cast<ULONG_PTR>(IDI_INFORMATION));
constexpr int kNoIcon = 0;

// A box of the program with one OK button: by default the error report that
// every failure ends in. `text` is the program's message; the box shows it
// with long unbroken runs shortened as every message box does, and a text
// that ends in a blank is only the start of what is shown, the system's
// reason following it.
struct ExpectedBox {
    std::wstring text;
    std::wstring caption = L"CS Velmora";
    int icon = kErrorIcon;
    std::optional<HWND> owner;   // compared when set, nullptr included
};
// Checks a box that is up against `expected`.
void CheckBox(const MessageBoxInfo& shown, const ExpectedBox& expected);
// Waits for a message box of the process and checks it; the box stays up.
// False, the test failed, when none comes.
bool WaitBox(const Velmora& app, const ExpectedBox& expected, MessageBoxInfo& shown,
             std::chrono::milliseconds timeout = std::chrono::seconds(60));
// Presses a button of a box, OK unless told otherwise, and waits until the
// box has gone.
bool Dismiss(HWND box, int button = IDOK);
// Both: the box is checked and answered with OK. False when none came.
bool ExpectBoxAndPressOk(const Velmora& app, const ExpectedBox& expected,
                         std::chrono::milliseconds timeout = std::chrono::seconds(60));

// Waits until the thread of `window` has handled what was posted to it so far
// and waits for input again: a sent message is answered only when the thread
// is back in a message loop, the program's own or that of a box it shows.
void Settle(HWND window, std::chrono::milliseconds timeout = std::chrono::seconds(60));
// Checks that the program stays open: once its thread is back in its message
// loop, the main window is still shown and still answers. A program on its way
// out hides its window before that, or leaves its loop and answers no more.
void ExpectStaysOpen(const Velmora& app, HWND main);
// The main window shows before its activation step (the load, a switch) has
// run; a menu command is handled only by the message loop after it. Opens the
// about box through the menu and closes it again; false when it did not come.
bool WaitInteractive(const Velmora& app, HWND main);

// Menu items found by caption, the text before the tab; "&" is ignored.
struct MenuItem {
    bool found = false;
    UINT id = 0;
    bool enabled = false;
    std::wstring shortcut;    // the text after the tab
};
MenuItem FindMenuItem(HWND window, const std::wstring& caption);
// The whole menu bar in order; depth 0 are the menus of the bar, separators read "-".
struct MenuEntry {
    int depth = 0;
    UINT id = 0;
    bool enabled = false;
    std::wstring caption;
    std::wstring shortcut;
};
std::vector<MenuEntry> ReadMenu(HWND window);
// Presses a key chord in the foreground window, as the user's keyboard does.
void PressKeys(HWND window, std::initializer_list<WORD> keys);
// Chooses a menu item as the user does (a greyed item does nothing); asynchronous.
void ChooseMenuItem(HWND window, const std::wstring& caption);
// Opens the open-picture dialog through the main window's menu and waits for
// it; null when it does not appear in time.
HWND OpenPictureChooser(const Velmora& app, HWND main);

// The font of every window of a process (top-level windows and their
// descendants), read from inside it; an empty face for a window without one.
struct WindowFont {
    HWND window = nullptr;
    std::wstring className;
    int id = 0;
    LONG height = 0;        // the logical font's lfHeight
    std::wstring face;      // the logical font's lfFaceName
};
std::vector<WindowFont> ReadWindowFonts(DWORD pid);

// Drops files on a window as Explorer does (WM_DROPFILES), built inside the
// window's process; asynchronous, as a real drop is. False when it could not
// be delivered.
bool DropFiles(HWND window, const std::vector<std::wstring>& files);

// The texts of the items of every list view below a window (the file list of
// an open dialog), read from inside its process.
std::vector<std::wstring> ReadListViews(HWND window);

// Sets the screen DPI that programs started from now on see (Wine reads
// HKCU\Control Panel\Desktop LogPixels when a process starts), and puts the
// previous setting back at the end of the scope.
class ScreenDpiScope {
public:
    explicit ScreenDpiScope(DWORD dpi);
    ~ScreenDpiScope();
    ScreenDpiScope(const ScreenDpiScope&) = delete;
    ScreenDpiScope& operator=(const ScreenDpiScope&) = delete;

private:
    HKEY key_ = nullptr;
    DWORD old_ = 0;
    bool had_ = false;
};

std::wstring WindowText(HWND window);
std::wstring ClassOf(HWND window);
HWND FindChild(HWND parent, const wchar_t* className, int index = 0);

// Polls `condition` until it holds or the timeout passes.
template <typename F>
bool WaitUntil(F condition, std::chrono::milliseconds timeout = std::chrono::seconds(20))
{
    auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
        Sleep(20);
    }
}
