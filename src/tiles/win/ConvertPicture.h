#pragma once
#include <string>

class ConversionView;
struct Image;
struct stdconfig;

// Turns a picture into the twelve tiles of the background folder with the
// caption and tile settings of `settings`, as they stand when each tile's
// part of the picture is ready (a change made meanwhile applies to the tiles
// still to come). Before the
// first tile changes, the background as it stands is kept (KeepBackground).
// A path that names no existing file does nothing; failures are thrown as
// AppError. While another process writes the same folder, it waits (saying
// so) and gives up without writing when the program is closed meanwhile.
void ConvertPicture(const std::wstring& path, const stdconfig& settings, ConversionView& view);

// Encodes one tile into its TGA file with the palette, brightness, contrast
// and flip of `settings`.
void WriteTgaTile(const Image& tile, const std::wstring& tgaPath, const stdconfig& settings);
