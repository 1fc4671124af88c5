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

// The picture verb of one extension for the current user, below
// HKEY_CURRENT_USER. Explorer shows it whichever program owns the type.
std::wstring UserVerbKeyPath(const std::wstring& extension);

// Where earlier versions put the verb: below the file type's key in
// HKEY_CLASSES_ROOT. An empty file type leaves a leading backslash, so that
// verb sits below the root key itself.
std::wstring LegacyVerbKeyPath(const std::wstring& fileType);
