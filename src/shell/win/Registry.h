#pragma once
#include <windows.h>

#include <string>

#include "core/win/Handles.h"

// The registry access the shell integration needs, one object per operation:
// at most one key open at a time, paths resolved by ResolveRegistryPath.
class Registry {
public:
    explicit Registry(HKEY root) : root_(root) {}

    // Opens the key, creating it and any missing key on its path
    // (non-volatile, full access). The key open before is closed either way.
    bool OpenKey(const std::wstring& path);
    // Opens an existing key with the right to query its values only, so that
    // reading works where this user may not write.
    bool OpenKeyReadOnly(const std::wstring& path);
    void CloseKey() { current_.reset(); }

    // The default value as text, up to its first zero; empty when the value
    // is missing or no key is open. Any type but a (expandable) string throws.
    std::wstring ReadDefaultString() const;
    // Writes the default value as REG_SZ; throws when no key is open or the
    // write is refused.
    void WriteDefaultString(const std::wstring& data);

    // Opens the key with read rights only and closes it again.
    bool KeyExists(const std::wstring& path) const;
    // Deletes the key with every key below it, the last-listed subkey first.
    bool DeleteKey(const std::wstring& path);

private:
    HKEY Base(bool fromRoot) const { return fromRoot ? root_ : current_.get(); }

    HKEY root_;
    RegKey current_;
};

// A string or expandable string value taken as stored up to its first zero,
// not expanded; any other type throws "Invalid data type for '<name>'".
// False when the value is missing.
bool ReadStringValue(HKEY key, const std::wstring& name, std::wstring& text);
