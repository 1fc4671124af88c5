#pragma once
#include <windows.h>

#include "decode/Image.h"

// The main window's view of the background: a picture scaled to fit the
// control with its proportions kept, centred on the button face.
constexpr const wchar_t* kBackgroundViewClass = L"TBackgroundView";

void RegisterBackgroundView();

// Shows a copy of `image`; an empty image shows the button face alone.
void ShowInView(HWND view, const Image& image);
