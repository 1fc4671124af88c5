#pragma once

class ConversionView;

// Unpacks the twelve stock tiles from cs16img.ipk into the background folder.
// False when the package cannot be opened (nothing written); other failures
// are thrown as AppError after the tiles before the failing one are written.
// Like a conversion, it waits while another process writes the folder, and
// keeps the tiles it replaces as the previous background.
bool RestoreStockBackground(ConversionView& view);

// Puts back the background kept before the last change, keeping the one it
// replaces in its place, so that a second call brings that back. False when
// no previous background is kept or its package cannot be opened (nothing
// written). A damaged package is refused before any tile changes.
bool RestorePreviousBackground(ConversionView& view);

// Puts back the background the program last wrote (Velmora-last.ipk), HD
// files included, and turns the game's HD switch on again when it was on
// then; the background it replaces is kept as the previous one. False when
// no such package can be opened (nothing written).
bool RestoreLastBackground(ConversionView& view);
