/*
 * Builds a LOGFONTW from the settings' font fields and reduces a LOGFONTW back to style bits.
 */
#include "canvas/win/CaptionFont.h"

LOGFONTW CaptionLogFont(const stdconfig& settings, int pixelsPerInch)
{
    const std::uint8_t style = settings.FontStyle;
    LOGFONTW font{};
    // A negative height means character height, not cell height: 12 points at 96 pixels per inch
    // give -16.
    font.lfHeight = -MulDiv(settings.FontSize, pixelsPerInch, 72);
    font.lfWeight = (style & kFontBold) ? FW_BOLD : FW_NORMAL;
    font.lfItalic = (style & kFontItalic) ? TRUE : FALSE;
    font.lfUnderline = (style & kFontUnderline) ? TRUE : FALSE;
    font.lfStrikeOut = (style & kFontStrikeOut) ? TRUE : FALSE;
    font.lfCharSet = DEFAULT_CHARSET;
    // Stopping one short of the array keeps the initialiser's zero as the terminator.
    settings.FontName.copy(font.lfFaceName, LF_FACESIZE - 1);
    return font;
}

std::uint8_t FontStyleBits(const LOGFONTW& font)
{
    std::uint8_t style = 0;
    if (font.lfWeight >= FW_BOLD)
        style |= kFontBold;
    if (font.lfItalic)
        style |= kFontItalic;
    if (font.lfUnderline)
        style |= kFontUnderline;
    if (font.lfStrikeOut)
        style |= kFontStrikeOut;
    return style;
}
