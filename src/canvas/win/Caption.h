#pragma once
#include "decode/Image.h"
#include "game/TileTable.h"

struct stdconfig;

// Draws the caption of the settings (Text_value in the caption font, its
// colour, at TextPosX, TextPosY) over a canvas. The caption of a canvas
// `scale` / 600 times as high as the classic one (the HD canvas) is that much
// larger and further from the corner: the engine scales the HD background by
// its height.
void DrawCaption(Image& canvas, const stdconfig& settings, int scale = kCanvasHeight);
