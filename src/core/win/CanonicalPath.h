#pragma once
#include <string>

// Paths as the file system knows them, for the names of the locks that every
// process of the session must derive alike (see core/LockName.h).

// The folder's path as the file system knows it (links resolved, one letter
// case, no trailing backslash), so every road to one folder gives one path.
std::wstring CanonicalFolder(const std::wstring& folder);
// A file's path in the same way: its folder's canonical path and its name in
// capitals. The file need not exist.
std::wstring CanonicalFile(const std::wstring& path);
