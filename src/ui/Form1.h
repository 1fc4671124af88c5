#pragma once
#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "canvas/win/CurrentBackground.h"
#include "game/win/BackgroundWatch.h"
#include "game/win/ConversionView.h"
#include "ui/FormDef.h"

// Menu command identifiers of the main window, each with its row in
// TForm1::kMenu.
enum MenuId : int { kN2 = 102, kN10 = 110, kN11 = 111, kN14 = 114, kCS1 = 120, kN4 = 104, kN13 = 113, kN9 = 109, kN6 = 106 };

// The main window: a status line, a progress bar, the view of the background
// the game has now with its switch between the classic and the HD one, and
// the menu of every command.
class TForm1 final : public ConversionView {
public:
    static constexpr const wchar_t* kClassName = L"TForm1";

    void Create();
    void Show();
    void Close();
    HWND Handle() const { return handle_; }
    HWND Label1() const { return controls_.Find(L"Label1"); }
    HWND ProgressBar1() const { return controls_.Find(L"ProgressBar1"); }
    HWND RadioButton1() const { return controls_.Find(L"RadioButton1"); }
    HWND RadioButton2() const { return controls_.Find(L"RadioButton2"); }
    HWND Image1() const { return controls_.Find(L"Image1"); }
    HMENU Menu() const { return GetMenu(handle_); }

    // ConversionView: what a conversion or a restore reports, in Label1 and
    // ProgressBar1, and the pending messages.
    void Waiting() override;
    void TilesToMake(int count) override;
    void NameTile(int index, const std::wstring& name) override;
    void TileProgress(int index) override;
    void ConversionDone() override;
    void RestoreDone() override;
    void StockBackgroundKept() override;
    void ProcessMessages() override;
    bool Closing() const override { return closing_ || closePending_; }

    void FormCreate();
    void FormActivate();
    void FormClose();
    void N2Click();
    void N10Click();
    void N11Click();
    void N14Click();
    void CS1Click();
    void N4Click();
    void N13Click();
    void N9Click();
    void N6Click();
    // The language the settings choose, shown at once in both windows when it
    // is not the one they show.
    void ApplyLanguage();
    void ShowLanguage();
    // Files dropped on the window from Explorer: the first of them is
    // converted as a picture chosen through N2 is; during another change of
    // the background, once that has ended.
    void FormDropFiles(HDROP drop);

private:
    template <typename Form>
    friend LRESULT CALLBACK FormWindowProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void OnCommand(int id);
    void SetStatus(const std::wstring& text);
    // A status text of the tables, kept to be shown again in another language.
    void ShowStatus(TextId id, const std::wstring& value = L"");
    void SetProgress(int position);
    // Runs the conversion and reports its error; false when it failed.
    bool Convert(const std::wstring& path);
    // The conversion of a picture that becomes LastPicture.
    void ConvertRemembered(const std::wstring& path);
    // The settings dialog's "Применить": LastPicture converted now.
    void ApplyLastPicture();
    // Runs one change of the background (a conversion, a restore, an undo)
    // and reports its error; false when it failed. Meanwhile the commands
    // that change the background are unavailable, and a picture dropped on
    // the window is remembered, the last one winning, and converted when the
    // change has ended: the background is always wholly one picture. A close
    // requested meanwhile takes effect once all that has ended.
    template <typename Job>
    bool ChangeBackground(Job job);
    // The menu bar, item by item, with each command's shortcut and handler.
    struct MenuRow;
    static const MenuRow kMenu[];
    static const MenuRow* FindCommand(int id);
    static HMENU BuildMenu();
    static HACCEL BuildAccelerators();
    // Whether a menu command can run now; the menu shows the same.
    bool CommandAvailable(const MenuRow& row) const;
    bool StockKept() const { return stockAvailable_; }
    bool PreviousKept() const;
    bool BackgroundThere() const;
    void UpdateCommands();
    // Reads the background the game has now into the view, and shows the
    // classic or the HD one as the switch says.
    void RefreshView();
    void ShowChosenBackground();
    // The question after the game has put its stock background back over
    // the player's; asked when the window can ask it, else at the next look.
    void OfferPutBack();

    // The command-line switches and what the window does for each.
    struct Switch;
    static const Switch kSwitches[];

    HWND handle_ = nullptr;
    FormControls controls_;
    bool activated_ = false;
    bool closing_ = false;
    bool busy_ = false;              // a change of the background is running
    std::wstring droppedPicture_;    // dropped meanwhile, converted after it
    bool converted_ = false;         // the last conversion wrote the background
    bool closePending_ = false;      // a close requested meanwhile
    // Whether "Восстановить картинку" can find the stock package: it is there
    // at start or made in this run, and no restore has failed to open it.
    bool stockAvailable_ = false;
    std::optional<CurrentBackground> current_;
    std::optional<bool> hdChosen_;   // the switch as the player set it
    bool viewStale_ = false;         // a change ended while another runs
    bool asking_ = false;            // the question after an update is up
    std::unique_ptr<BackgroundWatch> watch_;
    TextId status_ = TextId::ChoosePictureStatus;
    std::wstring statusValue_;
};

// Starts hl.exe from the program folder with the launch parameters of Settings.
void LaunchGame();
