#pragma once
#include <string>

// Where a key path of the registry layer leads: a leading backslash counts
// from the root key, any other path from the key open at the moment (or the
// root key when none is open); a trailing backslash names the same key.
struct RegistryPath {
    bool fromRoot = true;
    std::wstring subKey;   // relative to the root key or to the open key; empty names that key itself
};

RegistryPath ResolveRegistryPath(const std::wstring& path, bool keyOpen);

// The key of the picture verb below a file type's key. An empty file type
// leaves a leading backslash, so the verb lands below the root key itself.
std::wstring VerbKeyPath(const std::wstring& fileType);
