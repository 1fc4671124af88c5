#pragma once
#include <string>

struct Image;

struct stdconfig;

// What a conversion or a restore reports while it works, and a chance for
// the window to handle its pending messages. The window words it.
class ConversionView {
public:
    // Another process is writing the background folder; this one waits.
    virtual void Waiting() = 0;
    // Tile `index` (0-based, in table order), named `name`, is being made.
    virtual void TileStarted(int index, const std::wstring& name) = 0;
    // Its hand-over bitmap is saved and its TGA file is written next.
    virtual void TileSaved(int index) = 0;
    // The conversion has written all twelve tiles.
    virtual void ConversionDone() = 0;
    // A restore that had to wait has written the stock tiles.
    virtual void RestoreDone() = 0;
    // The game's own background has been packed into cs16img.ipk.
    virtual void StockBackgroundKept() = 0;
    virtual void ProcessMessages() = 0;
    // True once the user has asked the program to close.
    virtual bool Closing() const = 0;

protected:
    ~ConversionView() = default;
};

// Turns a picture into the twelve tiles of the background folder with the
// caption and tile settings of `settings`, which are read again at every tile
// (a change made meanwhile applies to the tiles still to come). Before the
// first tile changes, the background as it stands is kept (KeepBackground).
// A path that names no existing file does nothing; failures are thrown as
// AppError. While
// another process writes the same folder, it waits (saying so) and gives up
// without writing when the program is closed meanwhile.
void ConvertPicture(const std::wstring& path, const stdconfig& settings, ConversionView& view);

// Takes the lock of the background folder for the caller's scope, showing the
// waiting text while another process holds it; false when the program was
// closed during the wait. `waited` tells whether the status line was changed.
class BackgroundLock;
bool AcquireBackgroundLock(BackgroundLock& lock, ConversionView& view, bool* waited = nullptr);

// Encodes one tile into its TGA file with the palette, brightness, contrast
// and flip of `settings`.
void WriteTgaTile(const Image& tile, const std::wstring& tgaPath, const stdconfig& settings);
