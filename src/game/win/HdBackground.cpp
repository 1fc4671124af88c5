/*
 * Decides whether a conversion makes an HD background and how large. HdCanvasFor asks
 * HdBackgroundOn first, then takes the size from the settings, and turns to the screen when either
 * side is 0.
 */
#include "game/win/HdBackground.h"

#include <windows.h>

#include "game/win/GameLiblistFile.h"

CanvasSize ScreenCanvasSize()
{
    // The display mode is in physical pixels whatever the display's scaling
    // and whatever this program's awareness of it.
    DEVMODEW mode{};
    // Windows requires the structure's size to be filled in before the call.
    mode.dmSize = sizeof(mode);
    if (EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode) && mode.dmPelsWidth && mode.dmPelsHeight)
        return FitScreenSize(static_cast<int>(mode.dmPelsWidth), static_cast<int>(mode.dmPelsHeight));
    return FitScreenSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

bool HdBackgroundOn(const stdconfig& settings)
{
    return settings.HdBackground ? *settings.HdBackground : GameTurnsHdOn();
}

std::optional<CanvasSize> HdCanvasFor(const stdconfig& settings)
{
    if (!HdBackgroundOn(settings))
        return std::nullopt;
    // Both sides are non-zero here, so HdCanvasSize does not use the screen size and zeros will do
    // for it.
    if (settings.HdWidth != 0 && settings.HdHeight != 0)
        return HdCanvasSize(settings.HdWidth, settings.HdHeight, 0, 0);
    return ScreenCanvasSize();
}
