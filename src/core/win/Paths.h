#pragma once
#include <string>

// Every path the program uses is built afresh from the folder of the running
// executable, which always ends with a backslash.
std::wstring ProgramPath();
std::wstring ProgramFolder();
std::wstring BackgroundFolder();   // <program folder>CSTRIKE\RESOURCE\background\ .

// True for an existing file; a folder of that name does not count.
bool IsExistingFile(const std::wstring& path);
