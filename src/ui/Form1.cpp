#include "ui/Form1.h"

#include <commctrl.h>

#include <utility>

#include "tiles/win/ConvertPicture.h"
#include "keep/win/KeptBackgrounds.h"
#include "keep/win/Restore.h"
#include "core/CommandLine.h"
#include "game/GameCommandLine.h"
#include "settings/Settings.h"
#include "core/win/Paths.h"
#include "settings/win/ConfigFile.h"
#include "shell/win/ContextVerb.h"
#include "shell/win/Shortcut.h"
#include "ui/Application.h"
#include "ui/Form2.h"
#include "ui/OpenPictureDialog.h"
#include "text/win/WindowsLanguage.h"
#include "VelmoraVersion.h"

namespace {

const ControlDef kForm1Controls[] = {
    {L"Label1", WC_STATICW, TextId::ChoosePictureStatus, 9, 12, 13, 13, WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 1001},
    {L"ProgressBar1", PROGRESS_CLASSW, nullptr, 9, 33, 382, 17, WS_VISIBLE, 1002},
};

// A key that runs a command, as an accelerator gives it: FCONTROL, FSHIFT and
// FALT with a virtual key; no key is 0.
struct Shortcut {
    BYTE modifiers = 0;
    WORD key = 0;
};

// The shortcut as the menu shows it after the caption.
std::wstring ShortcutText(Shortcut shortcut)
{
    std::wstring text;
    if (shortcut.modifiers & FCONTROL)
        text += L"Ctrl+";
    if (shortcut.modifiers & FSHIFT)
        text += L"Shift+";
    if (shortcut.modifiers & FALT)
        text += L"Alt+";
    if (shortcut.key >= VK_F1 && shortcut.key <= VK_F24)
        return text + L"F" + std::to_wstring(shortcut.key - VK_F1 + 1);
    // Letters and digits are their own virtual keys.
    return text + static_cast<wchar_t>(shortcut.key);
}

constexpr bool kChangesBackground = true;

const wchar_t kAboutTitle[] = L"CS Velmora " VELMORA_VERSION_WTEXT L"\r";

}  // namespace

// A row without a handler opens a menu of the bar, or is a separator ("-").
struct TForm1::MenuRow {
    const wchar_t* name;
    Caption caption;
    int id = 0;
    Shortcut shortcut{};
    void (TForm1::*handler)() = nullptr;
    // Unavailable while a change of the background runs.
    bool changesBackground = false;
    // A further condition of its availability, when it has one.
    bool (TForm1::*ready)() const = nullptr;
};

const TForm1::MenuRow TForm1::kMenu[] = {
    {L"N1", TextId::MenuFile},
    {L"N2", TextId::MenuChoosePicture, kN2, {FCONTROL, 'O'}, &TForm1::N2Click, kChangesBackground},
    {L"N10", TextId::MenuRestorePicture, kN10, {}, &TForm1::N10Click, kChangesBackground, &TForm1::StockKept},
    {L"N11", TextId::MenuPreviousBackground, kN11, {FCONTROL, 'Z'}, &TForm1::N11Click, kChangesBackground,
     &TForm1::PreviousKept},
    {L"N7", L"-"},
    {L"CS1", TextId::MenuStartGame, kCS1, {FCONTROL, 'R'}, &TForm1::CS1Click},
    {L"N3", L"-"},
    {L"N4", TextId::MenuExit, kN4, {FCONTROL, 'W'}, &TForm1::N4Click},
    {L"N12", TextId::MenuTools},
    {L"N13", TextId::MenuSettings, kN13, {FCONTROL, 'P'}, &TForm1::N13Click},
    {L"N5", TextId::MenuHelp},
    {L"N9", TextId::MenuHelpItem, kN9, {0, VK_F1}, &TForm1::N9Click},
    {L"N8", L"-"},
    {L"N6", TextId::MenuAbout, kN6, {}, &TForm1::N6Click},
};

const TForm1::MenuRow* TForm1::FindCommand(int id)
{
    for (const MenuRow& row : kMenu)
        if (row.handler && row.id == id)
            return &row;
    return nullptr;
}

HMENU TForm1::BuildMenu()
{
    HMENU bar = CreateMenu();
    HMENU popup = nullptr;
    for (const MenuRow& row : kMenu) {
        if (row.handler) {
            std::wstring caption(row.caption);
            if (row.shortcut.key)
                caption += L'\t' + ShortcutText(row.shortcut);
            AppendMenuW(popup, MF_STRING, static_cast<UINT_PTR>(row.id), caption.c_str());
        } else if (std::wstring(row.caption) == L"-") {
            AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
        } else {
            popup = CreatePopupMenu();
            AppendMenuW(bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup), row.caption);
        }
    }
    return bar;
}

HACCEL TForm1::BuildAccelerators()
{
    std::vector<ACCEL> keys;
    for (const MenuRow& row : kMenu)
        if (row.handler && row.shortcut.key)
            keys.push_back({static_cast<BYTE>(FVIRTKEY | row.shortcut.modifiers), row.shortcut.key,
                            static_cast<WORD>(row.id)});
    return CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size()));
}

// An action returns false when it has failed and reported it; an action that
// throws has failed too. Either way the window stays open.
struct TForm1::Switch {
    const wchar_t* text;
    bool (*action)(TForm1& form, const std::vector<std::wstring>& arguments);
};

namespace {

// A switch action that takes no argument and throws when it fails.
template <void (*Action)()>
bool RunAction(TForm1&, const std::vector<std::wstring>&)
{
    Action();
    return true;
}

}  // namespace

// Tested in this order against argument 1.
const TForm1::Switch TForm1::kSwitches[] = {
    {L"/setbg",
     [](TForm1& form, const std::vector<std::wstring>& arguments) { return form.Convert(Argument(arguments, 2)); }},
    {L"/associate", RunAction<RegisterContextVerb>},
    {L"/resetassociated", RunAction<RemoveContextVerb>},
    {L"/placeshortcut", RunAction<PlaceDesktopShortcut>},
};

void TForm1::Create()
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const auto icon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                    GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
    const auto smallIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                         GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    RegisterFormClass(kClassName, FormWindowProc<TForm1>, icon, smallIcon);

    CreateWindowExW(0, kClassName, L"", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN,
                    CW_USEDEFAULT, CW_USEDEFAULT, 100, 100, nullptr, BuildMenu(), instance, this);
    SendMessageW(handle_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageW(handle_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));
    static HACCEL accelerators = BuildAccelerators();
    SetMainAccelerators(handle_, accelerators);
    DragAcceptFiles(handle_, TRUE);
    PlaceCentred(handle_, 400, 59);
}

void TForm1::Show()
{
    ShowWindow(handle_, SW_SHOWNORMAL);
    UpdateWindow(handle_);
    // The status line and the bar too: a switch's job (a conversion) runs
    // before the message loop, and the window is whole while it does.
    RedrawWindow(handle_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    SetForegroundWindow(handle_);
    // Without a window manager the first showing may not activate the window;
    // the activation step runs once either way.
    if (!activated_) {
        activated_ = true;
        Guarded(handle_, [this] { FormActivate(); });
    }
}

void TForm1::Close()
{
    // The window stays up, with its status line and its error reports, until
    // the change of the background has ended; the close step follows it.
    if (busy_) {
        closePending_ = true;
        return;
    }
    if (closing_)
        return;
    closing_ = true;
    Guarded(handle_, [this] { FormClose(); });
    ShowWindow(handle_, SW_HIDE);
    Terminate();
}

LRESULT TForm1::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        controls_.Create(handle_, kForm1Controls, ARRAYSIZE(kForm1Controls), FormFont());
        SendMessageW(ProgressBar1(), PBM_SETRANGE32, 0, 11);
        SendMessageW(ProgressBar1(), PBM_SETPOS, 0, 0);
        SizeLabelToText(Label1());
        Guarded(handle_, [this] { FormCreate(); });
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !activated_ && IsWindowVisible(handle_)) {
            activated_ = true;
            Guarded(handle_, [this] { FormActivate(); });
        }
        break;
    case WM_COMMAND:
        if (HIWORD(wParam) == 0 || HIWORD(wParam) == 1) {
            const int id = LOWORD(wParam);
            Guarded(handle_, [this, id] { OnCommand(id); });
            return 0;
        }
        break;
    case WM_DROPFILES:
        FormDropFiles(reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_INITMENUPOPUP:
        // Another run may have kept or removed the previous background.
        UpdateCommands();
        return 0;
    case WM_CLOSE:
        Close();
        return 0;
    case WM_ENDSESSION:
        // Logging off ends the program without the close step.
        if (wParam)
            ExitProcess(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(handle_, message, wParam, lParam);
}

void TForm1::OnCommand(int id)
{
    // The window is on its way out once the running change ends.
    if (closePending_)
        return;
    const MenuRow* row = FindCommand(id);
    if (!row)
        return;
    if (!CommandAvailable(*row)) {
        UpdateCommands();
        return;
    }
    (this->*row->handler)();
}

void TForm1::SetStatus(const std::wstring& text)
{
    // The label shrinks to its text: the form repaints where the old, longer
    // text stood, and only there.
    RECT before{}, after{};
    GetWindowRect(Label1(), &before);
    SetWindowTextW(Label1(), text.c_str());
    SizeLabelToText(Label1());
    GetWindowRect(Label1(), &after);
    RECT changed{};
    UnionRect(&changed, &before, &after);
    MapWindowPoints(nullptr, handle_, reinterpret_cast<POINT*>(&changed), 2);
    InvalidateRect(handle_, &changed, TRUE);
}

void TForm1::SetProgress(int position) { SendMessageW(ProgressBar1(), PBM_SETPOS, position, 0); }

void TForm1::ShowStatus(TextId id, const std::wstring& value)
{
    status_ = id;
    statusValue_ = value;
    SetStatus(TextWith(id, value));
}

void TForm1::Waiting() { ShowStatus(TextId::WaitingStatus); }

// The bar runs from 0 to the last tile: empty while the first is made, full
// at the last; 0 to 11 for the classic twelve.
void TForm1::TilesToMake(int count) { SendMessageW(ProgressBar1(), PBM_SETRANGE32, 0, count - 1); }

void TForm1::NameTile(int, const std::wstring& name) { ShowStatus(TextId::ProcessingStatus, name); }

void TForm1::TileProgress(int index) { SetProgress(index); }

void TForm1::ConversionDone()
{
    SetProgress(0);
    ShowStatus(TextId::DoneStatus);
}

void TForm1::RestoreDone() { ShowStatus(TextId::DoneStatus); }

void TForm1::StockBackgroundKept()
{
    stockAvailable_ = true;
    UpdateCommands();
}

bool TForm1::CommandAvailable(const MenuRow& row) const
{
    if (row.changesBackground && busy_)
        return false;
    return !row.ready || (this->*row.ready)();
}

bool TForm1::PreviousKept() const { return HasPreviousBackground(); }

void TForm1::UpdateCommands()
{
    for (const MenuRow& row : kMenu)
        if (row.handler && (row.changesBackground || row.ready))
            EnableMenuItem(Menu(), static_cast<UINT>(row.id),
                           MF_BYCOMMAND | (CommandAvailable(row) ? MF_ENABLED : MF_GRAYED));
    DrawMenuBar(handle_);
}

void TForm1::ProcessMessages() { ::ProcessMessages(); }

void TForm1::FormCreate()
{
    ApplicationTitle = L"CS Velmora";
    SetWindowTextW(handle_, ApplicationTitle.c_str());
    stockAvailable_ = IsExistingFile(StockPackagePath());
    UpdateCommands();
}

void TForm1::FormActivate()
{
    LoadSettings();
    ApplyLanguage();
    const std::vector<std::wstring> arguments = SplitCommandLine(GetCommandLineW());
    std::wstring first = Argument(arguments, 1);
    if (!first.empty())
        CharLowerBuffW(first.data(), static_cast<DWORD>(first.size()));
    const Switch* chosen = MatchSwitch(kSwitches, first);
    if (!chosen || !chosen->action(*this, arguments))
        return;
    Close();
}

void TForm1::FormClose() { SaveSettings(); }

void TForm1::N2Click()
{
    if (std::optional<std::wstring> picture = ChoosePicture(handle_))
        Convert(*picture);
}

void TForm1::FormDropFiles(HDROP drop)
{
    std::wstring path(DragQueryFileW(drop, 0, nullptr, 0), L'\0');
    if (!path.empty())
        DragQueryFileW(drop, 0, path.data(), static_cast<UINT>(path.size() + 1));
    DragFinish(drop);
    // Nothing while a dialog or a message box of the window is up (its menu
    // cannot be reached then either), nor once the window is on its way out
    // (its menu commands are ignored then too).
    if (path.empty() || closePending_ || !IsWindowEnabled(handle_))
        return;
    if (busy_) {
        droppedPicture_ = std::move(path);
        return;
    }
    Convert(path);
}

bool TForm1::Convert(const std::wstring& path)
{
    return ChangeBackground([&] { ConvertPicture(path, Settings, *this); });
}

template <typename Job>
bool TForm1::ChangeBackground(Job job)
{
    busy_ = true;
    UpdateCommands();
    bool done = false;
    Guarded(handle_, [&] {
        job();
        done = true;
    });
    while (!droppedPicture_.empty() && !closePending_) {
        const std::wstring picture = std::exchange(droppedPicture_, std::wstring());
        Guarded(handle_, [&] { ConvertPicture(picture, Settings, *this); });
    }
    droppedPicture_.clear();
    busy_ = false;
    UpdateCommands();
    if (closePending_)
        Close();
    return done;
}

void TForm1::N10Click()
{
    if (ShowMessageBox(handle_, Text(TextId::RestoreQuestion), Text(TextId::RestoreCaption),
                       MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON1) != IDYES)
        return;
    bool opened = true;
    ChangeBackground([&] { opened = RestoreStockBackground(*this); });
    if (opened)
        return;
    ShowPlainMessage(handle_, TextWith(TextId::FileNotFound, L"cs16img.ipk"));
    stockAvailable_ = false;
    UpdateCommands();
}

void TForm1::N11Click()
{
    bool kept = true;
    ChangeBackground([&] { kept = RestorePreviousBackground(*this); });
    if (!kept)
        ShowPlainMessage(handle_, TextWith(TextId::FileNotFound, L"Velmora-previous.ipk"));
    UpdateCommands();
}

void TForm1::CS1Click() { LaunchGame(); }

void TForm1::N4Click() { Close(); }

void TForm1::N13Click()
{
    Form2->ShowModal(handle_);
    ApplyLanguage();
}

void TForm1::N9Click() { ShowMessageBox(handle_, Text(TextId::HelpText), Text(TextId::HelpCaption), MB_OK | MB_ICONINFORMATION); }

void TForm1::N6Click() { ShowMessageBox(handle_, kAboutTitle + std::wstring(Text(TextId::AboutText)), Text(TextId::AboutCaption), MB_OK | MB_ICONINFORMATION); }

void TForm1::ApplyLanguage()
{
    const Language language = ChosenLanguage(Settings.Language);
    if (language == CurrentLanguage())
        return;
    SetLanguage(language);
    ShowLanguage();
    Form2->ShowLanguage();
}

// The menu keeps its items and their states; only the captions change.
void TForm1::ShowLanguage()
{
    const HMENU bar = Menu();
    int popupIndex = -1;
    for (const MenuRow& row : kMenu) {
        std::wstring caption(row.caption);
        MENUITEMINFOW item{sizeof(item)};
        item.fMask = MIIM_STRING;
        if (row.handler) {
            if (row.shortcut.key)
                caption += L'\t' + ShortcutText(row.shortcut);
            item.dwTypeData = caption.data();
            SetMenuItemInfoW(bar, static_cast<UINT>(row.id), FALSE, &item);
        } else if (caption != L"-") {
            item.dwTypeData = caption.data();
            SetMenuItemInfoW(bar, static_cast<UINT>(++popupIndex), TRUE, &item);
        }
    }
    DrawMenuBar(handle_);
    ShowStatus(status_, statusValue_);
}

void LaunchGame()
{
    const std::wstring folder = ProgramFolder();
    std::wstring commandLine = BuildGameCommandLine(folder, Settings.RunParamEn, Settings.RunParam);
    STARTUPINFOW startup{sizeof(startup)};
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOW;
    PROCESS_INFORMATION process{};
    // The game starts in its own folder, whatever folder the open dialog moved to.
    if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                       &startup, &process)) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
}
