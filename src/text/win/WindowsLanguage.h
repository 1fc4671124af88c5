#pragma once
#include "text/Texts.h"

// The language of Windows' display language, for a program with no setting
// of its own yet (the start-up refusal, the console program).
Language WindowsLanguage();
// The language the Language key names, or Windows' when it names none.
Language ChosenLanguage(const std::wstring& setting);
