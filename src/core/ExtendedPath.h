#pragma once
#include <string>

// Windows refuses most file calls on a path of MAX_PATH characters or more
// unless the path is given in its extended form, which the system takes as
// it stands. A game installed deep in a library folder can reach that length.

// The extended form of a full path ("C:\..." or "\\server\share\...") once it
// is long enough to need it; shorter paths, relative ones and paths already in
// a device form come back unchanged. The path must be normalised already:
// the extended form passes "." and ".." through untouched.
std::wstring ExtendedForm(const std::wstring& fullPath);

// The system's own (NT) name of a full path, any length, as the calls below
// the Win32 ones take it: "\??\C:\...", "\??\UNC\server\share\...". A path
// in the extended or device form keeps what follows its prefix. Empty for a
// relative path. The path must be normalised already.
std::wstring NtForm(const std::wstring& fullPath);
