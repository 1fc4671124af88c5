#pragma once
#include <windows.h>

#include <initializer_list>

// Presses a key chord in the foreground window, as the user's keyboard does.
void PressKeys(HWND window, std::initializer_list<WORD> keys);
