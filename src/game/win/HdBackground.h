#pragma once
#include <optional>

#include "game/HdLayout.h"
#include "settings/Settings.h"

// The primary screen's size in physical pixels, fitted within the HD
// background's bounds (FitScreenSize).
CanvasSize ScreenCanvasSize();

// Whether a conversion writes the HD background: HdBackground when set, or
// else what the game's liblist.gam says.
bool HdBackgroundOn(const stdconfig& settings);

// The HD canvas a conversion with these settings makes; nothing when the HD
// background is off.
std::optional<CanvasSize> HdCanvasFor(const stdconfig& settings);
