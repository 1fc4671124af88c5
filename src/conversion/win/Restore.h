#pragma once

class ConversionView;

// Unpacks the twelve stock tiles from cs16img.ipk into the background folder.
// False when the package cannot be opened (nothing written); other failures
// are thrown as AppError after the tiles before the failing one are written.
// Like a conversion, it waits while another process writes the folder.
bool RestoreStockBackground(ConversionView& view);
