#pragma once
#include "decode/Image.h"
#include "game/TileTable.h"

struct stdconfig;

// Draws the caption of `settings` (its text, font, colour and place) onto a
// canvas `scale` / 600 times as high as the classic one: the HD canvas, or
// the settings dialog's reduced views, get it that much larger or smaller and
// further from or nearer to the corner, as the engine scales the HD
// background by its height. Nothing for an empty text; the caption's switch
// is the caller's.
void DrawCaption(Image& canvas, const stdconfig& settings, int scale = kCanvasHeight);
