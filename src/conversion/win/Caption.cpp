#include "conversion/win/Caption.h"

#include <windows.h>

#include <cstdint>
#include <cwchar>

#include "conversion/win/DibCanvas.h"
#include "core/AppError.h"
#include "core/Settings.h"
#include "core/win/CaptionFont.h"
#include "core/win/Handles.h"

namespace {

// Colour values with the high byte 0xFF name a system colour, as in the
// configuration files of earlier versions; any other high byte is ignored.
COLORREF CaptionColour(std::int32_t value)
{
    const auto v = static_cast<std::uint32_t>(value);
    if ((v >> 24) == 0xFF)
        return GetSysColor(static_cast<int>(v & 0xFF));
    return v & 0x00FFFFFF;
}

// The tiles are pixels of the game's 800x600 screen, not of this display: the
// caption's points are taken at 96 pixels per inch whatever the display's
// scaling, and its edges are smoothed in grey whatever font smoothing the user
// chose. ClearType's colour fringes suit only the subpixels of the display
// the text is drawn for, which the game's screen is not.
constexpr int kCaptionPixelsPerInch = 96;

}  // namespace

void DrawCaption(Image& canvas, const stdconfig& settings, int scale)
{
    if (settings.Text_value.empty())
        return;
    LOGFONTW face = CaptionLogFont(settings, kCaptionPixelsPerInch);
    face.lfHeight = -MulDiv(settings.FontSize, kCaptionPixelsPerInch * scale, 72 * kCanvasHeight);
    face.lfQuality = ANTIALIASED_QUALITY;
    if (!face.lfFaceName[0])
        wcscpy(face.lfFaceName, L"MS Sans Serif");
    GdiObject font(CreateFontIndirectW(&face));
    if (!font)
        throw AppError(L"Out of system resources");
    DibCanvas dib(canvas);
    SelectObjectScope selected(dib.Dc(), font.get());
    SetBkMode(dib.Dc(), TRANSPARENT);
    SetTextColor(dib.Dc(), CaptionColour(settings.FontColor));
    SetTextAlign(dib.Dc(), TA_LEFT | TA_TOP | TA_NOUPDATECP);
    TextOutW(dib.Dc(), MulDiv(settings.TextPosX, scale, kCanvasHeight), MulDiv(settings.TextPosY, scale, kCanvasHeight),
             settings.Text_value.c_str(), static_cast<int>(settings.Text_value.size()));
    dib.CopyTo(canvas);
}
