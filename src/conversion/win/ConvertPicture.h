#pragma once
#include <string>

// What the conversion shows while it works: the main window's status line and
// progress bar, and a chance for the window to handle its pending messages.
class ConversionView {
public:
    virtual void SetStatus(const std::wstring& text) = 0;
    virtual void SetProgress(int position) = 0;
    virtual void ProcessMessages() = 0;
    // True once the user has asked the program to close.
    virtual bool Closing() const = 0;

protected:
    ~ConversionView() = default;
};

// Turns a picture into the twelve tiles of the background folder. A path that
// names no existing file does nothing; failures are thrown as AppError. While
// another process writes the same folder, it waits (saying so in the status
// line) and gives up without writing when the program is closed meanwhile.
void ConvertPicture(const std::wstring& path, ConversionView& view);

// Takes the lock of the background folder for the caller's scope, showing the
// waiting text while another process holds it; false when the program was
// closed during the wait. `waited` tells whether the status line was changed.
class BackgroundLock;
bool AcquireBackgroundLock(BackgroundLock& lock, ConversionView& view, bool* waited = nullptr);

// Encodes one tile from its temporary BMP file into its TGA file with the
// palette, brightness, contrast and flip of Settings.
void WriteTgaTile(const std::wstring& bmpPath, const std::wstring& tgaPath);
