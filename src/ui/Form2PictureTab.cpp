// "Формат TGA": how the picture becomes tiles, and the caption drawn on it.
// The palette presets of the same tab are in Form2Presets.cpp.
#include "ui/Form2.h"

#include <commdlg.h>

#include "settings/Settings.h"
#include "canvas/win/CaptionFont.h"
#include "ui/Application.h"

using namespace control;
using namespace form2;

// The caption's controls are usable only with the caption on.
void TForm2::CheckBox4Click()
{
    const bool enabled = Item<CheckBox>(kCheckBox4).Checked();
    for (const int id : {kButton2, kEdit2, kSpinEdit1, kUpDown1, kSpinEdit2, kUpDown2})
        Item<Window>(id).Enable(enabled);
}

// The font choice sets the four font fields at once.
void TForm2::Button2Click()
{
    const int dpi = ScreenDpi();
    LOGFONTW font = CaptionLogFont(Settings, dpi);
    CHOOSEFONTW choice{sizeof(choice)};
    choice.hwndOwner = handle_;
    choice.lpLogFont = &font;
    choice.Flags = CF_EFFECTS | CF_INITTOLOGFONTSTRUCT | CF_SCREENFONTS;
    choice.rgbColors = static_cast<COLORREF>(Settings.FontColor);
    if (!ChooseFontW(&choice))
        return;

    Settings.FontColor = static_cast<std::int32_t>(choice.rgbColors);
    Settings.FontName = CutFontName(font.lfFaceName);
    Settings.FontSize = font.lfHeight < 0 ? MulDiv(-font.lfHeight, 72, dpi) : (choice.iPointSize + 5) / 10;
    Settings.FontStyle = FontStyleBits(font);
}
