#pragma once
#include <windows.h>

#include <cstdint>

#include "settings/Settings.h"

// The caption's font as the font fields of the settings give it, at
// `pixelsPerInch`: the face, the size in points and the style bits; every
// other field keeps its default. The caption is drawn with it
// (canvas/win/Caption.h), and the settings dialog's font choice starts from it.
LOGFONTW CaptionLogFont(const stdconfig& settings, int pixelsPerInch);

// The style bits of a font, as font.style keeps them.
std::uint8_t FontStyleBits(const LOGFONTW& font);
