#include <windows.h>

#include <commctrl.h>

#include "core/win/Paths.h"
#include "settings/win/ConfigFile.h"
#include "text/win/WindowsLanguage.h"
#include "ui/Application.h"
#include "ui/Form1.h"
#include "ui/Form2.h"

// Start-up: only beside hl.exe; then the main window, the hidden settings
// dialog and the message loop. The exit code is 0 in every case.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    SetLanguage(WindowsLanguage());
    if (!IsExistingFile(ProgramFolder() + L"hl.exe")) {
        ShowMessageBox(nullptr, Text(TextId::StartOnlyInGameFolder), L"CS Corvane", MB_OK | MB_ICONERROR);
        return 0;
    }
    SetLanguage(ChosenLanguage(ReadLanguageSetting()));
    INITCOMMONCONTROLSEX controls{sizeof(controls),
                                  ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_TAB_CLASSES | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&controls);

    TForm1 form1;
    form1.Create();
    TForm2 form2;
    form2.Create();
    form1.Show();
    RunMessageLoop();
    // The windows are left to the system, which takes them down with the
    // process: the main window is hidden by now, no window of the program
    // has anything to do as it goes, and destroying the two forms' controls
    // one by one would only keep the process alive longer.
    // Nothing runs this thread's messages from here on.
    return 0;
}
