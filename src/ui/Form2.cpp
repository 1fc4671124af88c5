#include "ui/Form2.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>

#include "game/HdLayout.h"
#include "settings/Palette.h"
#include "settings/IniValues.h"
#include "settings/SettingsTable.h"
#include "settings/win/ConfigFile.h"
#include "ui/Application.h"
#include "ui/control/Edit.h"
#include "ui/control/TabControl.h"
#include "ui/control/TrackBar.h"
#include "ui/control/UpDown.h"

TForm2* Form2 = nullptr;

using namespace control;
using namespace form2;

namespace {

constexpr DWORD kCheckBox = WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_CHECKBOX;
constexpr DWORD kRadio = WS_VISIBLE | BS_AUTORADIOBUTTON;
constexpr DWORD kPush = WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON;
constexpr DWORD kEdit = WS_VISIBLE | WS_TABSTOP | WS_GROUP | WS_BORDER | ES_AUTOHSCROLL;
constexpr DWORD kLabel = WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
constexpr DWORD kTrack = WS_VISIBLE | WS_TABSTOP | WS_GROUP | TBS_HORZ | TBS_NOTICKS;
constexpr DWORD kArrows = WS_VISIBLE | UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_NOTHOUSANDS | UDS_ARROWKEYS;
constexpr DWORD kPage = WS_CLIPSIBLINGS;

// The form definition. Pages are placed over the tab control's display area
// when the form is created; labels size themselves to their text.
const ControlDef kForm2Controls[] = {
    {L"PageControl1", WC_TABCONTROLW, nullptr, 0, 0, 459, 313, WS_VISIBLE | WS_TABSTOP | WS_CLIPCHILDREN,
     kPageControl1, nullptr, WS_EX_CONTROLPARENT},
    // Beside the tabs the views of the preview and the line under them, the
    // framing under the tabs, the buttons at the bottom right.
    {L"Preview1", PreviewView::kClassName, nullptr, 467, 8, 245, 184, WS_VISIBLE, kPreview1},
    {L"Preview2", PreviewView::kClassName, nullptr, 467, 198, 245, 118, WS_VISIBLE, kPreview2},
    {L"PreviewLine", WC_STATICW, nullptr, 467, 322, 245, 15, WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS,
     kPreviewLine},
    {L"Label11", WC_STATICW, TextId::PositionLabel, 9, 325, 0, 0, kLabel, kLabel11},
    {L"FramingButton1", WC_BUTTONW, TextId::StretchFraming, 80, 323, 85, 17, kRadio | WS_GROUP | WS_TABSTOP, kFramingButton1},
    {L"FramingButton2", WC_BUTTONW, TextId::FillFraming, 168, 323, 95, 17, kRadio, kFramingButton1 + 1},
    {L"FramingButton3", WC_BUTTONW, TextId::FitFraming, 266, 323, 90, 17, kRadio, kFramingButton1 + 2},
    {L"Button6", WC_BUTTONW, TextId::FitColorButton, 359, 320, 94, 23, kPush | WS_DISABLED, kButton6},
    {L"Button7", WC_BUTTONW, TextId::ApplyButton, 532, 350, 87, 25, kPush | WS_DISABLED, kButton7},
    {L"Button1", WC_BUTTONW, TextId::CloseButton, 625, 350, 87, 25, kPush, kButton1},

    {L"TabSheet1", TForm2::kPageClassName, nullptr, 0, 0, 0, 0, kPage, kTabSheet1, L"PageControl1",
     WS_EX_CONTROLPARENT},
    {L"TabSheet3", TForm2::kPageClassName, nullptr, 0, 0, 0, 0, kPage, kTabSheet3, L"PageControl1",
     WS_EX_CONTROLPARENT},
    {L"TabSheet2", TForm2::kPageClassName, nullptr, 0, 0, 0, 0, kPage, kTabSheet2, L"PageControl1",
     WS_EX_CONTROLPARENT},
    {L"TabSheet4", TForm2::kPageClassName, nullptr, 0, 0, 0, 0, kPage, kTabSheet4, L"PageControl1",
     WS_EX_CONTROLPARENT},

    // "Основные"
    {L"CheckBox1", WC_BUTTONW, TextId::DesktopShortcutBox, 9, 15, 430, 17, kCheckBox, kCheckBox1, L"TabSheet1"},
    {L"CheckBox2", WC_BUTTONW, TextId::ContextMenuBox, 9, 33, 430, 17, kCheckBox,
     kCheckBox2, L"TabSheet1"},
    {L"Label12", WC_STATICW, TextId::LanguageLabel, 9, 62, 0, 0, WS_VISIBLE | SS_LEFT, kLabel12, L"TabSheet1"},
    {L"ComboBox2", WC_COMBOBOXW, nullptr, 120, 59, 184, 21,
     WS_VISIBLE | WS_TABSTOP | WS_GROUP | WS_VSCROLL | CBS_DROPDOWNLIST, kComboBox2, L"TabSheet1"},

    // "Формат TGA"
    {L"CheckBox3", WC_BUTTONW, TextId::FlipBox, 9, 15, 433, 17, kCheckBox, kCheckBox3, L"TabSheet3"},
    {L"RadioButton1", WC_BUTTONW, TextId::BlackAndWhiteRadio, 9, 60, 113, 17, kRadio | WS_GROUP | WS_TABSTOP, kRadioButton1,
     L"TabSheet3"},
    {L"RadioButton2", WC_BUTTONW, TextId::RedRadio, 126, 60, 70, 17, kRadio, kRadioButton1 + 1, L"TabSheet3"},
    {L"RadioButton3", WC_BUTTONW, TextId::GreenRadio, 9, 78, 113, 17, kRadio, kRadioButton1 + 2, L"TabSheet3"},
    {L"RadioButton4", WC_BUTTONW, TextId::BlueRadio, 126, 78, 52, 17, kRadio, kRadioButton1 + 3, L"TabSheet3"},
    {L"RadioButton5", WC_BUTTONW, TextId::ColourRadio, 9, 96, 113, 17, kRadio, kRadioButton1 + 4, L"TabSheet3"},
    {L"CheckBox4", WC_BUTTONW, TextId::CaptionBox, 9, 144, 163, 17, kCheckBox, kCheckBox4, L"TabSheet3"},
    {L"Button2", WC_BUTTONW, TextId::ChooseFontButton, 177, 143, 148, 22, kPush | WS_DISABLED, kButton2, L"TabSheet3"},
    {L"Edit2", WC_EDITW, nullptr, 9, 171, 427, 21, kEdit | WS_DISABLED, kEdit2, L"TabSheet3", WS_EX_CLIENTEDGE},
    {L"SpinEdit1", WC_EDITW, L"0", 153, 198, 43, 22, kEdit | WS_DISABLED, kSpinEdit1, L"TabSheet3",
     WS_EX_CLIENTEDGE},
    {L"UpDown1", UPDOWN_CLASSW, nullptr, 0, 0, 0, 0, kArrows | WS_DISABLED, kUpDown1, L"TabSheet3"},
    {L"SpinEdit2", WC_EDITW, L"0", 219, 198, 43, 22, kEdit | WS_DISABLED, kSpinEdit2, L"TabSheet3",
     WS_EX_CLIENTEDGE},
    {L"UpDown2", UPDOWN_CLASSW, nullptr, 0, 0, 0, 0, kArrows | WS_DISABLED, kUpDown2, L"TabSheet3"},
    {L"TrackBar1", TRACKBAR_CLASSW, nullptr, 279, 60, 140, 25, kTrack, kTrackBar1, L"TabSheet3"},
    {L"TrackBar2", TRACKBAR_CLASSW, nullptr, 279, 84, 140, 25, kTrack, kTrackBar2, L"TabSheet3"},
    // The sliders' values, beside them.
    {L"ContrastValue", WC_STATICW, nullptr, 422, 63, 26, 13, kLabel, kContrastValue, L"TabSheet3"},
    {L"BrightnessValue", WC_STATICW, nullptr, 422, 87, 26, 13, kLabel, kBrightnessValue, L"TabSheet3"},
    {L"ComboBox1", WC_COMBOBOXW, nullptr, 120, 117, 184, 21,
     WS_VISIBLE | WS_TABSTOP | WS_GROUP | WS_VSCROLL | CBS_DROPDOWNLIST, kComboBox1, L"TabSheet3"},
    {L"Button3", WC_BUTTONW, TextId::DeletePresetButton, 375, 118, 60, 19, kPush, kButton3, L"TabSheet3"},
    {L"Button4", WC_BUTTONW, TextId::SavePresetButton, 306, 118, 66, 19, kPush, kButton4, L"TabSheet3"},
    {L"Label2", WC_STATICW, TextId::PaletteLabel, 9, 42, 0, 0, kLabel, kLabel2, L"TabSheet3"},
    {L"Label6", WC_STATICW, TextId::ContrastLabel, 201, 63, 0, 0, kLabel, kLabel2 + 4, L"TabSheet3"},
    {L"Label7", WC_STATICW, TextId::BrightnessLabel, 201, 87, 0, 0, kLabel, kLabel2 + 5, L"TabSheet3"},
    {L"Label8", WC_STATICW, TextId::PresetLabel, 9, 120, 0, 0, kLabel, kLabel2 + 6, L"TabSheet3"},
    {L"Label3", WC_STATICW, TextId::CaptionPlaceLabel, 9, 201, 0, 0, kLabel, kLabel2 + 1, L"TabSheet3"},
    {L"Label4", WC_STATICW, L"X", 141, 201, 0, 0, kLabel, kLabel2 + 2, L"TabSheet3"},
    {L"Label5", WC_STATICW, L"Y", 207, 201, 0, 0, kLabel, kLabel2 + 3, L"TabSheet3"},
    {L"CheckBox7", WC_BUTTONW, TextId::TurnPhotosBox, 9, 229, 433, 17, kCheckBox, kCheckBox7, L"TabSheet3"},
    {L"CheckBox8", WC_BUTTONW, TextId::SmoothingBox, 9, 247, 433, 17, kCheckBox, kCheckBox8, L"TabSheet3"},

    // "Запуск CS"
    {L"Edit1", WC_EDITW, nullptr, 153, 15, 289, 21, kEdit | WS_DISABLED, kEdit1, L"TabSheet2", WS_EX_CLIENTEDGE},
    {L"CheckBox6", WC_BUTTONW, TextId::LaunchOptionsBox, 6, 18, 142, 17, kCheckBox, kCheckBox6, L"TabSheet2"},

    // "HD-фон"
    {L"CheckBox10", WC_BUTTONW, TextId::HdBackgroundBox, 9, 15, 433, 17, kCheckBox, kCheckBox10, L"TabSheet4"},
    {L"Label9", WC_STATICW, TextId::HdSizeLabel, 9, 45, 0, 0, kLabel, kLabel9, L"TabSheet4"},
    {L"SpinEdit3", WC_EDITW, L"0", 120, 42, 55, 22, kEdit, kSpinEdit3, L"TabSheet4", WS_EX_CLIENTEDGE},
    {L"UpDown3", UPDOWN_CLASSW, nullptr, 0, 0, 0, 0, kArrows, kUpDown3, L"TabSheet4"},
    {L"Label10", WC_STATICW, L"×", 180, 45, 0, 0, kLabel, kLabel10, L"TabSheet4"},
    {L"SpinEdit4", WC_EDITW, L"0", 192, 42, 55, 22, kEdit, kSpinEdit4, L"TabSheet4", WS_EX_CLIENTEDGE},
    {L"UpDown4", UPDOWN_CLASSW, nullptr, 0, 0, 0, 0, kArrows, kUpDown4, L"TabSheet4"},
    {L"Button5", WC_BUTTONW, TextId::ScreenSizeButton, 258, 41, 110, 24, kPush, kButton5, L"TabSheet4"},
    {L"CheckBox11", WC_BUTTONW, TextId::GameHdBox, 9, 78, 433, 17, kCheckBox, kCheckBox11,
     L"TabSheet4"},
};

struct RangeDef {
    int id;
    int min, max;
};
const RangeDef kTrackBars[] = {{kTrackBar1, 1, 5}, {kTrackBar2, 0, 100}};

struct SpinEditDef {
    int edit;
    int arrows;
    int min, max;
    int width;      // of the edit and its arrows together
    int maxLength;  // characters that can be typed
};
const SpinEditDef kSpinEdits[] = {
    {kSpinEdit1, kUpDown1, 0, 800, 43, 3},
    {kSpinEdit2, kUpDown2, 0, 600, 43, 3},
    {kSpinEdit3, kUpDown3, kHdMinWidth, kHdMaxWidth, 55, 4},
    {kSpinEdit4, kUpDown4, kHdMinHeight, kHdMaxHeight, 55, 4},
};

const SpinEditDef* SpinEditById(int id)
{
    for (const SpinEditDef& spin : kSpinEdits)
        if (spin.edit == id)
            return &spin;
    return nullptr;
}

// A spin edit takes the digits, the signs and the decimal separator; other
// typed characters are refused with a beep. Pasted text is not filtered.
bool SpinEditAccepts(wchar_t c)
{
    static const wchar_t separator = [] {
        wchar_t text[8] = L".";
        GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, text, 8);
        return text[0];
    }();
    if (c >= L'0' && c <= L'9')
        return true;
    if (c == L'+' || c == L'-' || c == separator)
        return true;
    return c < 32 && c != VK_RETURN;
}

LRESULT CALLBACK SpinEditKeys(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (message == WM_CHAR && !SpinEditAccepts(static_cast<wchar_t>(wParam))) {
        MessageBeep(0);
        return 0;
    }
    return DefSubclassProc(edit, message, wParam, lParam);
}

LONG ButtonType(HWND window)
{
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    if (CompareStringOrdinal(className, -1, WC_BUTTONW, -1, TRUE) != CSTR_EQUAL)
        return -1;
    return GetWindowLongW(window, GWL_STYLE) & BS_TYPEMASK;
}

bool IsPushButton(HWND window)
{
    const LONG type = ButtonType(window);
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

// The check boxes are plain BS_CHECKBOX buttons that the form toggles itself,
// so that code setting one runs the same handler as a click, on a change only.
bool IsCheckBox(HWND window) { return window && ButtonType(window) == BS_CHECKBOX; }

// The tabs of PageControl1 by index; the index is what the Page key stores.
struct TabDef {
    const wchar_t* page;
    Caption caption;
};
const TabDef kTabs[] = {
    {L"TabSheet1", TextId::GeneralTab},
    {L"TabSheet3", TextId::PictureTab},
    {L"TabSheet2", TextId::LaunchTab},
    {L"TabSheet4", TextId::HdTab},
};
constexpr int kFirstShownTab = 2;

std::wstring RadioButtonName(const wchar_t* pattern, int number)
{
    wchar_t name[32];
    std::swprintf(name, 32, pattern, number);
    return name;
}

}  // namespace

struct TForm2::Command {
    int id;
    int code;
    void (TForm2::*handler)();
};

// Escape (IDCANCEL) has no handler: the dialog has no cancel button.
const TForm2::Command TForm2::kCommands[] = {
    {IDOK, BN_CLICKED, &TForm2::PressFocusedButton},  // Enter, from the keyboard routing
    {kButton1, BN_CLICKED, &TForm2::Button1Click},
    {kButton2, BN_CLICKED, &TForm2::Button2Click},
    {kButton3, BN_CLICKED, &TForm2::Button3Click},
    {kButton4, BN_CLICKED, &TForm2::Button4Click},
    {kCheckBox1, BN_CLICKED, &TForm2::CheckBox1Click},
    {kCheckBox2, BN_CLICKED, &TForm2::CheckBox2Click},
    {kCheckBox4, BN_CLICKED, &TForm2::CheckBox4Click},
    {kCheckBox6, BN_CLICKED, &TForm2::CheckBox6Click},
    {kCheckBox11, BN_CLICKED, &TForm2::CheckBox11Click},
    {kButton5, BN_CLICKED, &TForm2::Button5Click},
    {kComboBox1, CBN_SELCHANGE, &TForm2::ComboBox1Change},
    {kButton6, BN_CLICKED, &TForm2::Button6Click},
    {kButton7, BN_CLICKED, &TForm2::Button7Click},
    {kFramingButton1, BN_CLICKED, &TForm2::FramingButtonClick},
    {kFramingButton1 + 1, BN_CLICKED, &TForm2::FramingButtonClick},
    {kFramingButton1 + 2, BN_CLICKED, &TForm2::FramingButtonClick},
};

void TForm2::Create()
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    RegisterFormClass(kClassName, FormWindowProc<TForm2>);
    RegisterFormClass(kPageClassName, PageProc);
    PreviewView::Register();

    Form2 = this;
    CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, kClassName, Text(TextId::SettingsCaption),
                    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT, 100, 100,
                    nullptr, nullptr, instance, this);
    PlaceCentred(handle_, 720, 383);
    RegisterDialogWindow(handle_);
}

void TForm2::CreateControls()
{
    controls_.Create(handle_, kForm2Controls, ARRAYSIZE(kForm2Controls), FormFont());

    const auto tabs = Item<TabControl>(kPageControl1);
    for (int i = 0; i < static_cast<int>(ARRAYSIZE(kTabs)); ++i)
        tabs.Insert(i, kTabs[i].caption);
    const RECT display = tabs.DisplayRect();
    for (const TabDef& tab : kTabs)
        SetWindowPos(Control(tab.page), nullptr, display.left, display.top, display.right - display.left,
                     display.bottom - display.top, SWP_NOZORDER | SWP_NOACTIVATE);

    for (const RangeDef& track : kTrackBars) {
        const auto bar = Item<TrackBar>(track.id);
        bar.SetRange(track.min, track.max);
        bar.SetPosition(1);
    }
    CreateSpinEdits();
    for (const int id : {kEdit1, kEdit2})
        Item<Edit>(id).LimitText(0);
    // The height of a drop-down list's window includes its list.
    for (const int id : {kComboBox1, kComboBox2}) {
        HWND combo = ControlById(id);
        RECT rect;
        GetWindowRect(combo, &rect);
        SetWindowPos(combo, nullptr, 0, 0, rect.right - rect.left, Scale(200),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    FillLanguages();
    Radios(L"radiobutton%d").Check(kColour);
    for (const auto& [name, window] : controls_.All())
        if (name.compare(0, 5, L"Label") == 0)
            SizeLabelToText(window);
    SelectPage(kFirstShownTab);
    CreatePreview();
}

void TForm2::CreateSpinEdits()
{
    for (const SpinEditDef& spin : kSpinEdits) {
        const auto edit = Item<Edit>(spin.edit);
        const auto arrows = Item<UpDown>(spin.arrows);
        edit.LimitText(spin.maxLength);
        arrows.SetBuddy(edit.Handle());
        // The arrows overlap the edit's border: widen both back to the place.
        RECT editRect;
        RECT arrowsRect;
        GetWindowRect(edit.Handle(), &editRect);
        GetWindowRect(arrows.Handle(), &arrowsRect);
        const int missing = Scale(spin.width) - (arrowsRect.right - editRect.left);
        if (missing > 0) {
            MapWindowPoints(nullptr, GetParent(edit.Handle()), reinterpret_cast<POINT*>(&editRect), 2);
            MapWindowPoints(nullptr, GetParent(arrows.Handle()), reinterpret_cast<POINT*>(&arrowsRect), 2);
            SetWindowPos(edit.Handle(), nullptr, 0, 0, editRect.right - editRect.left + missing,
                         editRect.bottom - editRect.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            SetWindowPos(arrows.Handle(), nullptr, arrowsRect.left + missing, arrowsRect.top, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        arrows.SetRange(spin.min, spin.max);
        arrows.SetPosition(0);
        SetWindowSubclass(edit.Handle(), SpinEditKeys, 0, 0);
    }
}

void TForm2::ShowModal(HWND owner)
{
    SetWindowLongPtrW(handle_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
    done_ = false;
    lastFocus_ = nullptr;
    // The controls are filled before the dialog appears, and a message box
    // of the activation step is owned by the still enabled main window.
    Guarded(owner, [this] { FormActivate(); });
    RunModal(handle_, owner, done_);
}

void TForm2::Close()
{
    if (done_)
        return;
    // A failed write is reported and the dialog closes all the same: the
    // controls are already in Settings, which the main window's close tries
    // to write again, and refusing to close would leave the user no way out.
    Guarded(handle_, [this] { FormClose(); });
    done_ = true;
}

// A tab page only holds controls: their notifications go to the form.
LRESULT CALLBACK TForm2::PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_HSCROLL:
    case WM_VSCROLL:
        return SendMessageW(GetAncestor(window, GA_ROOT), message, wParam, lParam);
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

LRESULT TForm2::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        CreateControls();
        return 0;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        Guarded(handle_, [this, id, code] {
            OnCommand(id, code);
            if (code == BN_CLICKED || code == EN_CHANGE || code == CBN_SELCHANGE)
                PreviewChanged();
        });
        return 0;
    }
    case WM_HSCROLL:
        // A slider moved, by the mouse as it drags or by the keyboard.
        Guarded(handle_, [this] { PreviewChanged(); });
        return 0;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom == static_cast<UINT_PTR>(kPageControl1) && header->code == TCN_SELCHANGE)
            ShowSelectedPage();
        return 0;
    }
    case WM_ACTIVATE:
        // The form is no dialog: keep the focused control across deactivation.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(handle_, focus))
                lastFocus_ = focus;
        } else {
            HWND focus = lastFocus_ && IsChild(handle_, lastFocus_) && IsWindowVisible(lastFocus_)
                             ? lastFocus_
                             : ControlById(kPageControl1);
            SetFocus(focus);
        }
        return 0;
    case WM_CLOSE:
        Close();
        return 0;
    default:
        break;
    }
    return DefWindowProcW(handle_, message, wParam, lParam);
}

void TForm2::OnCommand(int id, int code)
{
    // What a control does by itself before its handler runs: a click toggles
    // a check box, and leaving a spin edit brings its value into range.
    if (const auto box = Item<CheckBox>(id); code == BN_CLICKED && IsCheckBox(box.Handle()))
        box.SetCheck(!box.Checked());
    if (code == EN_KILLFOCUS)
        ClampSpinEdit(id);
    RunHandler(id, code);
}

void TForm2::RunHandler(int id, int code)
{
    for (const Command& command : kCommands)
        if (command.id == id && command.code == code)
            (this->*command.handler)();
}

// Enter presses only a button that has the focus.
void TForm2::PressFocusedButton()
{
    if (HWND focus = GetFocus(); focus && IsChild(handle_, focus) && IsPushButton(focus))
        SendMessageW(focus, BM_CLICK, 0, 0);
}

HWND TForm2::Control(const wchar_t* name) const { return controls_.Find(name); }

HWND TForm2::ControlById(int id) const
{
    for (const auto& [name, window] : controls_.All())
        if (GetDlgCtrlID(window) == id)
            return window;
    return nullptr;
}

RadioGroup TForm2::Radios(const wchar_t* pattern) const
{
    std::vector<HWND> buttons;
    for (int number = 1; HWND button = Control(RadioButtonName(pattern, number).c_str()); ++number)
        buttons.push_back(button);
    return RadioGroup(std::move(buttons));
}

// A spin edit's value is its text read by the configuration file's integer
// rules, or its minimum when the text is no integer; not brought into range.
std::int32_t TForm2::SpinEditValue(const Edit& edit) const
{
    const SpinEditDef* spin = SpinEditById(edit.Id());
    return IniToInteger(edit.Text(), spin ? spin->min : 0);
}

void TForm2::SetSpinEditValue(const Edit& edit, std::int32_t value)
{
    if (const SpinEditDef* spin = SpinEditById(edit.Id()))
        value = std::clamp<std::int32_t>(value, spin->min, spin->max);
    edit.SetText(std::to_wstring(value));
}

// Leaving a spin edit brings a value outside its range to the nearer end;
// text that is no integer stays as typed.
void TForm2::ClampSpinEdit(int id)
{
    const SpinEditDef* spin = SpinEditById(id);
    if (!spin)
        return;
    const auto edit = Item<Edit>(id);
    const std::int32_t value = SpinEditValue(edit);
    if (std::clamp<std::int32_t>(value, spin->min, spin->max) != value)
        SetSpinEditValue(edit, value);
}

void TForm2::SelectPage(std::int32_t index)
{
    const bool valid = index >= 0 && index < static_cast<std::int32_t>(ARRAYSIZE(kTabs));
    Item<TabControl>(kPageControl1).Select(valid ? index : -1);
    ShowSelectedPage();
}

void TForm2::ShowSelectedPage()
{
    const int selected = Item<TabControl>(kPageControl1).Selection();
    for (int i = 0; i < static_cast<int>(ARRAYSIZE(kTabs)); ++i)
        ShowWindow(Control(kTabs[i].page), i == selected ? SW_SHOWNA : SW_HIDE);
}

void TForm2::FormActivate()
{
    SelectPage(ReadDialogPage());
    previewShown_ = false;
    for (const SettingRow& row : kSettingRows)
        ShowSetting(row);
    LoadPresets();
    ShowHdTab();
    ShowFraming();
    ShowLanguageChoice();
    ShowShellTab();
    previewShown_ = true;
    PreviewChanged();
}

// The picture read for the preview is let go with the dialog.
void TForm2::FormClose()
{
    previewShown_ = false;
    preview_.reset();
    previewPath_.clear();
    ReadDialogSettings();
}

// The controls go into Settings, and Settings with the active tab into the
// file at once, so that what the dialog changed outlives a crash of the
// program or a power cut before the main window closes.
void TForm2::ReadDialogSettings()
{
    for (const SettingRow& row : kSettingRows)
        ReadSetting(row, Settings);
    ReadHdTab(Settings);
    ReadFraming(Settings);
    ReadLanguageChoice();
    const int page = Item<TabControl>(kPageControl1).Selection();
    SaveSettings(page < 0 ? -1 : page);
}

void TForm2::Button1Click() { Close(); }

void TForm2::ShowLanguage()
{
    SetWindowTextW(handle_, Text(TextId::SettingsCaption));
    controls_.ShowLanguage(kForm2Controls, ARRAYSIZE(kForm2Controls));
    const auto tabs = Item<TabControl>(kPageControl1);
    for (int i = 0; i < static_cast<int>(ARRAYSIZE(kTabs)); ++i)
        tabs.SetCaption(i, kTabs[i].caption);
    FillLanguages();
}
