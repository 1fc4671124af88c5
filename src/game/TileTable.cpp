/*
 * Two parallel arrays, row by row: the same index gives a tile's name and its rectangle, so their
 * orders must match. Index 6, for instance, is 800_2_c_loading at {512, 256, 768, 512}.
 */
#include "game/TileTable.h"

const wchar_t* const TileNames[kTileCount] = {
    L"800_1_a_loading", L"800_1_b_loading", L"800_1_c_loading", L"800_1_d_loading",
    L"800_2_a_loading", L"800_2_b_loading", L"800_2_c_loading", L"800_2_d_loading",
    L"800_3_a_loading", L"800_3_b_loading", L"800_3_c_loading", L"800_3_d_loading",
};

// The last column is only 800 - 768 = 32 wide, the last row 600 - 512 = 88 high.
const TileRect TileRects[kTileCount] = {
    {0, 0, 256, 256},     {256, 0, 512, 256},     {512, 0, 768, 256},     {768, 0, 800, 256},
    {0, 256, 256, 512},   {256, 256, 512, 512},   {512, 256, 768, 512},   {768, 256, 800, 512},
    {0, 512, 256, 600},   {256, 512, 512, 600},   {512, 512, 768, 600},   {768, 512, 800, 600},
};
