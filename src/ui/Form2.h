#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/HdLayout.h"
#include "settings/Settings.h"
#include "ui/FormDef.h"
#include "ui/PreviewView.h"
#include "ui/control/CheckBox.h"
#include "ui/control/Edit.h"
#include "ui/control/RadioGroup.h"

class PreviewPicture;
struct SettingRow;

// Control identifiers of the settings dialog; stable, so that whoever drives
// the dialog from outside finds its controls by them.
namespace form2 {
enum : int {
    kPageControl1 = 200,
    kButton1 = 201,
    kTabSheet1 = 210,
    kTabSheet3 = 211,
    kTabSheet2 = 212,
    kCheckBox1 = 301,
    kCheckBox2 = 302,
    kCheckBox3 = 303,
    kCheckBox4 = 304,
    kCheckBox6 = 306,
    kCheckBox7 = 307,  // the picture's turn, smoothing and proportions
    kCheckBox8 = 308,
    kRadioButton1 = 311,  // RadioButton2..5 follow: 312..315
    kButton2 = 321,
    kButton3 = 323,
    kButton4 = 324,
    kEdit1 = 331,
    kEdit2 = 332,
    kSpinEdit1 = 341,
    kUpDown1 = 342,
    kSpinEdit2 = 343,
    kUpDown2 = 344,
    kTrackBar1 = 351,
    kTrackBar2 = 352,
    kComboBox1 = 361,
    kLabel2 = 402,  // Label3..8 follow: 403..408
    // "HD-фон"
    kTabSheet4 = 213,
    kCheckBox10 = 371,  // the program writes the HD background
    kCheckBox11 = 372,  // the game shows it: liblist.gam
    kSpinEdit3 = 373,
    kUpDown3 = 374,
    kSpinEdit4 = 375,
    kUpDown4 = 376,
    kButton5 = 377,
    kLabel9 = 409,
    kLabel10 = 410,
    // Beside the tabs: the preview, the framing and "Применить"
    kPreview1 = 391,  // the classic background
    kPreview2 = 392,  // the HD background
    kPreviewLine = 393,
    kFramingButton1 = 381,  // "Растянуть", "Заполнение", "По размеру": 381..383
    kButton6 = 384,         // the fit's bar colour
    kButton7 = 385,         // "Применить"
    kLabel11 = 411,
    kContrastValue = 412,
    kBrightnessValue = 413,
    // "Основные": the language
    kLabel12 = 414,
    kComboBox2 = 362,
};
}  // namespace form2

// The settings dialog: created hidden at start-up and kept for the whole run,
// shown modally by the main window's "Настройки" command. Its controls are
// filled from Settings at every showing, and copied back and written to the
// configuration file at every close (and before a preset is saved).
//
// The form's definition (its controls, tabs and the handlers of the controls'
// notifications) is in Form2.cpp; the handlers of each tab in a file of its own.
class TForm2 {
public:
    static constexpr const wchar_t* kClassName = L"TForm2";
    static constexpr const wchar_t* kPageClassName = L"TTabSheet";

    void Create();
    void ShowModal(HWND owner);
    HWND Handle() const { return handle_; }

    void FormActivate();
    void FormClose();
    void ReadDialogSettings();
    // The captions, the tabs and the language list in the current language.
    void ShowLanguage();

    // Palette presets on the "Формат TGA" tab.
    void LoadPresets();
    void SavePreset(const std::wstring& name);
    void ApplyPreset(const std::wstring& name);

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void CheckBox1Click();
    void CheckBox2Click();
    void CheckBox4Click();
    void CheckBox6Click();
    void CheckBox11Click();
    void Button5Click();
    void ComboBox1Change();
    void Button6Click();
    void Button7Click();
    void FramingButtonClick();

    // Converts the last picture as the main window's commands do: the
    // button "Применить", which the main window connects.
    std::function<void()> applyPicture;
    // Whether a change of the background is running: "Применить" waits.
    void ChangeRunning(bool running);

private:
    template <typename Form>
    friend LRESULT CALLBACK FormWindowProc(HWND, UINT, WPARAM, LPARAM);
    static LRESULT CALLBACK PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void CreateControls();
    void CreateSpinEdits();
    void OnCommand(int id, int code);
    // Runs the handler of a control's notification, when it has one.
    void RunHandler(int id, int code);
    void PressFocusedButton();
    void Close();

    // The check boxes that follow the desktop and the registry.
    void ShowShellTab();
    // The language of Settings in its list, and read back when changed.
    void FillLanguages();
    void ShowLanguageChoice();
    void ReadLanguageChoice();
    // "HD-фон": the switch and the size in effect, and the game's own switch.
    void ShowHdTab();
    void ReadHdTab(stdconfig& into) const;

    // The preview beside the tabs, the framing and the values the sliders show.
    void CreatePreview();
    void ShowFraming();
    void ReadFraming(stdconfig& into) const;
    // Settings with the dialog's controls in them, as a close would leave them.
    stdconfig DialogValues() const;
    // Reads the last picture again when it or what its reading depends on changed.
    void LoadPreview(const stdconfig& values);
    // Draws the views afresh with the controls' values.
    void PreviewChanged();
    CanvasSize ViewSize(const PreviewView& view, bool hd, CanvasSize hdSize) const;
    void DragCrop(const PreviewView& view, bool hd, int dx, int dy);
    void UpdateApplyButton();

    // A field of Settings shown in its control, and read back from it.
    void ShowSetting(const SettingRow& row);
    void ReadSetting(const SettingRow& row, stdconfig& into) const;

    // Controls by their name in the form's definition, or by identifier, as
    // the wrapper of their kind.
    HWND Control(const wchar_t* name) const;
    HWND ControlById(int id) const;
    template <typename Kind>
    Kind Named(const wchar_t* name) const { return Kind(Control(name)); }
    template <typename Kind>
    Kind Item(int id) const { return Kind(ControlById(id)); }
    // The radio buttons named by `pattern`, with 1, 2, ... in place of %d.
    control::RadioGroup Radios(const wchar_t* pattern) const;

    // Code setting a check box runs its click handler only when the state changes.
    void SetChecked(const control::CheckBox& box, bool checked);
    std::int32_t SpinEditValue(const control::Edit& edit) const;
    void SetSpinEditValue(const control::Edit& edit, std::int32_t value);
    void ClampSpinEdit(int id);
    bool SelectedPreset(std::wstring& name) const;
    void SelectPage(std::int32_t index);
    void ShowSelectedPage();

    // The controls' notifications and their handlers.
    struct Command;
    static const Command kCommands[];

    // What the "HD-фон" tab showed of settings that follow the game or the
    // screen: left as shown, they keep following.
    bool hdFollowsGame_ = false;
    bool hdShownOn_ = false;
    bool hdSizeFollowsScreen_ = false;
    int hdShownWidth_ = 0;
    int hdShownHeight_ = 0;
    int languageShown_ = 0;

    // The last picture as read for the preview, and what it was read with.
    std::shared_ptr<PreviewPicture> preview_;
    std::wstring previewPath_;
    bool previewTurned_ = false;
    std::optional<CanvasSize> previewHd_;
    bool previewOfPicture_ = false;  // not the current background instead
    PreviewView classicView_;
    PreviewView hdView_;
    bool previewShown_ = false;      // the dialog is filled: changes redraw
    bool changeRunning_ = false;
    // The dialog's framing values that no control holds.
    std::int32_t fitColor_ = 0;
    std::int32_t cropX_ = 0;
    std::int32_t cropY_ = 0;
    std::int32_t dragFromX_ = 0;
    std::int32_t dragFromY_ = 0;

    HWND handle_ = nullptr;
    HWND lastFocus_ = nullptr;
    FormControls controls_;
    bool done_ = true;
};

extern TForm2* Form2;
