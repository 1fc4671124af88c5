/*
 * Compares whole tile sets; an incomplete stock set gives false.
 */
#include "keep/StockCheck.h"

bool StockStandsOverLast(const TileFiles& now, const TileFiles& stock, const TileFiles& last)
{
    return HoldsEveryTile(stock) && now == stock && last != stock;
}
