#pragma once
#include <string>

// The game's command line: the quoted full path of hl.exe in the program
// folder, then one blank and the launch parameters, taken unchanged, when
// they are switched on.
std::wstring BuildGameCommandLine(const std::wstring& programFolder, bool runParamEn, const std::wstring& runParam);
