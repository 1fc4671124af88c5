#pragma once
#include <string>

// Every path the program uses is built afresh from the folder of the running
// executable, which always ends with a backslash.
std::wstring ProgramPath();
std::wstring ProgramFolder();
std::wstring ResourceFolder();     // <program folder>CSTRIKE\RESOURCE\ .
std::wstring BackgroundFolder();   // <program folder>CSTRIKE\RESOURCE\background\ .

// True for an existing file; a folder of that name does not count.
bool IsExistingFile(const std::wstring& path);

// The form of a path to hand to the file calls: made full, and extended once
// it is too long for the ordinary form (see core/ExtendedPath.h).
std::wstring FileSystemPath(const std::wstring& path);
