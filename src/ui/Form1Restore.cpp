#include "conversion/win/Restore.h"
#include "ui/Application.h"
#include "ui/Form1.h"

void TForm1::N10Click()
{
    if (ShowMessageBox(handle_, L"Точно восстановить?", L"Восстановление",
                       MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON1) != IDYES)
        return;
    if (RestoreStockBackground(*this))
        return;
    ShowPlainMessage(handle_, L"Не найден файл \"cs16img.ipk\".");
    EnableMenuItem(Menu(), kN10, MF_BYCOMMAND | MF_GRAYED);
    DrawMenuBar(handle_);
}
