#pragma once
#include <string>

#include "conversion/TilePackage.h"

class ConversionView;

// The backgrounds the program keeps beside itself, so that nothing it changes
// in the background folder is lost:
// - cs16img.ipk, the game's own background, packed before the program first
//   changes it and never overwritten afterwards ("Восстановить картинку");
// - Velmora-previous.ipk, the background as it stood before the last change,
//   conversion, restore or undo alike ("Вернуть предыдущий фон").
std::wstring StockPackagePath();
std::wstring PreviousPackagePath();
bool HasPreviousBackground();

// The tiles of the background folder as they stand; an empty file is no tile.
// Throws AppError when a tile is there but cannot be read.
TileFiles ReadBackgroundTiles(const std::wstring& folder);

// Run under the background lock before the first tile of `folder` changes.
// Packs the game's own background into cs16img.ipk when nothing of that name
// is there yet and the folder holds all twelve tiles (telling `view`), and
// keeps the tiles as the previous background. A folder that does not exist
// keeps nothing: no tile can be written there either. Throws AppError, with
// the file-creation or the write error, when a package cannot be written;
// nothing in the folder has changed then.
void KeepBackground(const std::wstring& folder, ConversionView& view);
