#pragma once
#include <string>

// The names of the locks that serialise the program's processes: the same
// path gives the same name in every process of the session. The path is
// hashed, since a kernel object name may hold no backslash and is limited in
// length, while a game folder's path is not.

// The lock of every writer of one background folder.
std::wstring BackgroundLockName(const std::wstring& canonicalFolder);

// The lock of every operation on one configuration file.
std::wstring ConfigLockName(const std::wstring& canonicalFile);
