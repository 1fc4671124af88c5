#include "ui/Form1.h"

#include <commctrl.h>

#include <utility>

#include "tiles/win/ConvertPicture.h"
#include "tiles/win/PictureExport.h"
#include "game/win/HdBackground.h"
#include "core/win/FileIo.h"
#include "core/AppError.h"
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
#include "ui/BackgroundView.h"
#include "ui/OpenPictureDialog.h"
#include "ui/SaveBackgroundDialog.h"
#include "text/win/WindowsLanguage.h"
#include "VelmoraVersion.h"

namespace {

// "Cannot start "<path>". <reason>", when hl.exe cannot be started.
std::wstring CannotStartMessage(const std::wstring& path, unsigned long code)
{
    return L"Cannot start \"" + path + L"\". " + SystemErrorText(code);
}

// The view of the background lies below the status line and the bar, the
// switch between the classic and the HD background above it; 382x287 holds
// the 800x600 background with its proportions.
constexpr int kForm1Width = 400, kForm1Height = 376;
constexpr int kRadioButton1 = 1003, kRadioButton2 = 1004;
const ControlDef kForm1Controls[] = {
    {L"Label1", WC_STATICW, TextId::ChoosePictureStatus, 9, 12, 13, 13, WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 1001},
    {L"ProgressBar1", PROGRESS_CLASSW, nullptr, 9, 33, 382, 17, WS_VISIBLE, 1002},
    {L"RadioButton1", WC_BUTTONW, TextId::ClassicSwitch, 9, 58, 120, 17,
     WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, kRadioButton1},
    {L"RadioButton2", WC_BUTTONW, TextId::HdSwitch, 135, 58, 120, 17, WS_VISIBLE | BS_AUTORADIOBUTTON, kRadioButton2},
    {L"Image1", kBackgroundViewClass, nullptr, 9, 80, 382, 287, WS_VISIBLE, 1005},
};

// Messages of the watch of the background folder, and the timer that lets
// a burst of changes settle before the background is read again.
constexpr UINT kBackgroundChanged = WM_APP + 33;
constexpr UINT_PTR kSettleTimer = 1;
constexpr UINT kSettleMs = 300;

// The configuration file's record of the player's No to the question after
// an update: the CRC of the last background then, asked of no more.
const wchar_t kPutBackSection[] = L"PutBack";
const wchar_t kDeclinedKey[] = L"Declined";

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

// The path made full as the player would read it (not in the extended form),
// so that it still names the file after the current folder changes.
std::wstring FullPath(const std::wstring& path)
{
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (n == 0)
            return path;
        if (n < full.size()) {
            full.resize(n);
            return full;
        }
        full.resize(n);
    }
}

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
    {L"N14", TextId::MenuSaveBackground, kN14, {FCONTROL, 'S'}, &TForm1::N14Click, kChangesBackground, &TForm1::BackgroundThere},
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
    RegisterBackgroundView();

    CreateWindowExW(0, kClassName, L"", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN,
                    CW_USEDEFAULT, CW_USEDEFAULT, 100, 100, nullptr, BuildMenu(), instance, this);
    SendMessageW(handle_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageW(handle_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));
    static HACCEL accelerators = BuildAccelerators();
    SetMainAccelerators(handle_, accelerators);
    DragAcceptFiles(handle_, TRUE);
    PlaceCentred(handle_, kForm1Width, kForm1Height);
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
        if ((LOWORD(wParam) == kRadioButton1 || LOWORD(wParam) == kRadioButton2) && HIWORD(wParam) == BN_CLICKED) {
            hdChosen_ = LOWORD(wParam) == kRadioButton2;
            ShowChosenBackground();
            return 0;
        }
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
    case kBackgroundChanged:
        SetTimer(handle_, kSettleTimer, kSettleMs, nullptr);
        return 0;
    case WM_TIMER:
        // While a change runs, or a box or dialog of the window is up, the
        // look waits for it; the timer comes again.
        if (wParam != kSettleTimer || busy_ || closing_ || !IsWindowEnabled(handle_))
            return 0;
        KillTimer(handle_, kSettleTimer);
        Guarded(handle_, [this] {
            RefreshView();
            OfferPutBack();
        });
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
    converted_ = true;
    SetProgress(0);
    ShowStatus(TextId::DoneStatus);
    if (busy_)
        viewStale_ = true;
    else
        RefreshView();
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

bool TForm1::BackgroundThere() const { return current_ && (current_->classicThere || current_->hd); }

void TForm1::RefreshView()
{
    viewStale_ = false;
    current_ = ReadCurrentBackground();
    EnableWindow(RadioButton2(), current_->hd.has_value());
    ShowChosenBackground();
    UpdateCommands();
}

// The HD background is shown when the game shows it, unless the player has
// chosen the classic one; framed as on the player's screen.
void TForm1::ShowChosenBackground()
{
    if (!current_)
        return;
    const bool hd = current_->hd && hdChosen_.value_or(true);
    SendMessageW(RadioButton1(), BM_SETCHECK, hd ? BST_UNCHECKED : BST_CHECKED, 0);
    SendMessageW(RadioButton2(), BM_SETCHECK, hd ? BST_CHECKED : BST_UNCHECKED, 0);
    if (!hd) {
        ShowInView(Image1(), current_->classic);
        return;
    }
    const Image& canvas = *current_->hd;
    const CanvasSize screen = ScreenCanvasSize();
    ShowInView(Image1(), CutImage(canvas, HdScreenFrame({canvas.width, canvas.height}, screen.width, screen.height)));
}

void TForm1::OfferPutBack()
{
    if (busy_ || asking_ || closing_ || closePending_ || !IsWindowEnabled(handle_))
        return;
    const std::optional<unsigned long> last = StockBackOverLast();
    if (!last)
        return;
    const std::wstring mark = std::to_wstring(*last);
    if (IniFile().ReadString(kPutBackSection, kDeclinedKey, L"") == mark)
        return;
    asking_ = true;
    const int answer = ShowMessageBox(handle_, Text(TextId::PutBackQuestion), ApplicationTitle, MB_YESNO | MB_ICONQUESTION);
    asking_ = false;
    if (answer != IDYES) {
        IniFile file;
        file.WriteString(kPutBackSection, kDeclinedKey, mark);
        file.Commit();
        return;
    }
    ChangeBackground([&] {
        if (RestoreLastBackground(*this))
            ShowStatus(TextId::PutBackStatus);
    });
}

void TForm1::UpdateCommands()
{
    for (const MenuRow& row : kMenu)
        if (row.handler && (row.changesBackground || row.ready))
            EnableMenuItem(Menu(), static_cast<UINT>(row.id),
                           MF_BYCOMMAND | (CommandAvailable(row) ? MF_ENABLED : MF_GRAYED));
    DrawMenuBar(handle_);
    if (Form2)
        Form2->ChangeRunning(busy_);
}

void TForm1::ProcessMessages() { ::ProcessMessages(); }

void TForm1::FormCreate()
{
    ApplicationTitle = L"CS Velmora";
    SetWindowTextW(handle_, ApplicationTitle.c_str());
    stockAvailable_ = IsExistingFile(StockPackagePath());
    watch_ = std::make_unique<BackgroundWatch>(handle_, kBackgroundChanged);
    RefreshView();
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
    if (!chosen) {
        OfferPutBack();
        return;
    }
    if (!chosen->action(*this, arguments))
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
    return ChangeBackground([&] { ConvertRemembered(path); });
}

// The picture becomes the one the settings dialog previews and "Применить"
// converts once it is the background: a picture that cannot be read, or a
// run closed while it waited for another, leaves the last one as it was.
void TForm1::ConvertRemembered(const std::wstring& path)
{
    const std::wstring full = FullPath(path);
    converted_ = false;
    ConvertPicture(path, Settings, *this);
    if (converted_)
        Settings.LastPicture = full;
}

void TForm1::ApplyLastPicture()
{
    if (!busy_ && !Settings.LastPicture.empty())
        Convert(Settings.LastPicture);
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
        Guarded(handle_, [&] { ConvertRemembered(picture); });
    }
    droppedPicture_.clear();
    busy_ = false;
    RefreshView();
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
    ChangeBackground([&] {
        opened = RestoreStockBackground(*this);
        if (opened)
            ShowStatus(TextId::RestoredStatus);
    });
    if (opened)
        return;
    ShowPlainMessage(handle_, TextWith(TextId::FileNotFound, L"cs16img.ipk"));
    stockAvailable_ = false;
    UpdateCommands();
}

void TForm1::N11Click()
{
    bool kept = true;
    ChangeBackground([&] {
        kept = RestorePreviousBackground(*this);
        if (kept)
            ShowStatus(TextId::UndoneStatus);
    });
    if (!kept)
        ShowPlainMessage(handle_, TextWith(TextId::FileNotFound, L"Velmora-previous.ipk"));
    UpdateCommands();
}

// The background as the game shows it, pixel for pixel from its files, read
// afresh: the view may be a moment behind a change made by another program.
void TForm1::N14Click()
{
    const bool withHd = current_ && current_->hd;
    const std::optional<BackgroundPictureChoice> choice = ChooseBackgroundPicture(handle_, withHd);
    if (!choice)
        return;
    const CurrentBackground background = ReadCurrentBackground();
    const Image& picture = choice->hd && background.hd ? *background.hd : background.classic;
    WriteFileOrThrow(choice->path, EncodePicture(picture, choice->format), WriteWording::CannotCreateOrInOutError);
    ShowStatus(TextId::PictureSavedStatus);
}

void TForm1::CS1Click() { LaunchGame(); }

void TForm1::N4Click() { Close(); }

void TForm1::N13Click()
{
    Form2->applyPicture = [this] { ApplyLastPicture(); };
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
    controls_.ShowLanguage(kForm1Controls, ARRAYSIZE(kForm1Controls));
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
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                        &process)) {
        const DWORD code = GetLastError();
        throw AppError(CannotStartMessage(folder + L"hl.exe", code));
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}
