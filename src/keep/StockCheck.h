#pragma once
#include "keep/TilePackage.h"

// Whether the game has put its own background back over the one the program
// last wrote, as its update or a check of its files does: the folder holds
// the stock tiles byte for byte, all twelve, and the last background the
// program wrote had other tiles. A restore through the program writes the
// stock tiles as its last background, and so asks nothing.
bool StockStandsOverLast(const TileFiles& now, const TileFiles& stock, const TileFiles& last);
