/*
 * Supplies Windows' display language as the fallback when ChooseLanguage recognises no setting.
 */
#include "text/win/WindowsLanguage.h"

#include <windows.h>

Language WindowsLanguage() { return ChosenLanguage(L""); }

Language ChosenLanguage(const std::wstring& setting) { return ChooseLanguage(setting, GetUserDefaultUILanguage()); }
