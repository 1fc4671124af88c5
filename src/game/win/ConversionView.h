#pragma once
#include <string>

class BackgroundLock;

// What a conversion or a restore reports while it works, and a chance for
// the window to handle its pending messages. The window words it.
class ConversionView {
public:
    // Another process is writing the background folder; this one waits.
    virtual void Waiting() = 0;
    // The conversion makes `count` tiles: the twelve classic ones, then the
    // HD ones when the HD background is on.
    virtual void TilesToMake(int count) = 0;
    // The status line names tile `index` (0-based, in that order): the tile
    // going into place, or the one whose files could not be written.
    virtual void NameTile(int index, const std::wstring& name) = 0;
    // The progress bar stands at tile `index`, which goes into place next.
    // Tiles are shown as they go into place, their files made beforehand,
    // and not every one of them (see the conversion's pacing).
    virtual void TileProgress(int index) = 0;
    // The conversion has written all its tiles.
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

// Takes the lock of the background folder for the caller's scope, showing the
// waiting text while another process holds it; false when the program was
// closed during the wait. `waited` tells whether the status line was changed.
bool AcquireBackgroundLock(BackgroundLock& lock, ConversionView& view, bool* waited = nullptr);
