#pragma once
#include <string>

// The name of the lock that serialises every writer of one background folder:
// the same folder gives the same name in every process of the session. The
// path is hashed, since a kernel object name may hold no backslash and is
// limited in length, while a game folder's path is not.
std::wstring BackgroundLockName(const std::wstring& canonicalFolder);
