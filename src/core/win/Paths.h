#pragma once
#include <string>

// Every path the program uses is built afresh from the folder of the running
// executable, which always ends with a backslash.
std::wstring ProgramPath();
std::wstring ProgramFolder();
std::wstring BackgroundFolder();   // <program folder>CSTRIKE\RESOURCE\background\ .

// True for an existing file; a folder of that name does not count.
bool IsExistingFile(const std::wstring& path);

// The form of a path to hand to the file calls: made full, and extended once
// it is too long for the ordinary form (see core/ExtendedPath.h).
std::wstring FileSystemPath(const std::wstring& path);

// The folder's path as the file system knows it (links resolved, one letter
// case, no trailing backslash), so every road to one folder gives one path.
std::wstring CanonicalFolder(const std::wstring& folder);
// A file's path in the same way: its folder's canonical path and its name in
// capitals. The file need not exist.
std::wstring CanonicalFile(const std::wstring& path);
