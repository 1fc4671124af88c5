#pragma once
#include <windows.h>

#include <optional>
#include <string>

#include "tiles/win/PictureExport.h"

// The save dialog of "Сохранить фон как картинку…": PNG first, BMP, and the
// HD picture in both when the game shows one.
struct BackgroundPictureChoice {
    std::wstring path;   // with the extension of its format
    PictureFormat format = PictureFormat::Png;
    bool hd = false;
};
std::optional<BackgroundPictureChoice> ChooseBackgroundPicture(HWND owner, bool withHd);
