/*
 * Reads, writes, compares and restores parts of the registry by root and path; keys are opened per
 * call, and no handle is kept between calls. Capture copies a key with its subkeys into a Tree in
 * memory. From there the copy goes one of two ways: Flatten turns it into a snapshot of text lines
 * that RegChanges can compare, or Put writes it back for RegistryGuard. A missing key is an
 * ordinary result when reading, while a failed write throws.
 */
#include "ShellRegistry.h"

#include <stdexcept>

#include "Text.h"
#include "core/win/Handles.h"

// One key's contents, nested like the registry itself. The type is complete only in this file; the
// header gets by with the declaration because it holds trees through shared_ptr.
struct RegistryGuard::Tree {
    std::vector<std::pair<std::wstring, RegValue>> values;
    std::vector<std::pair<std::wstring, std::shared_ptr<Tree>>> keys;
};

namespace {

RegKey Open(HKEY root, const std::wstring& path, REGSAM access = KEY_ALL_ACCESS)
{
    return OpenRegKey(root, path.c_str(), access);
}

std::vector<std::wstring> SubKeyNames(HKEY key)
{
    std::vector<std::wstring> names;
    // The index runs until the first call that fails, which is normally the end of the list. A key
    // name has at most 255 characters, so 256 leaves room for the zero.
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD length = 256;
        if (RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.emplace_back(name, length);
    }
    return names;
}

// Every value of a key, by name, in the registry's order.
std::vector<std::pair<std::wstring, RegValue>> Values(HKEY key)
{
    std::vector<std::pair<std::wstring, RegValue>> values;
    // Value names may have up to 16383 characters, far more than key names, hence the buffer on
    // the heap.
    std::vector<wchar_t> name(16384);
    for (DWORD i = 0;; ++i) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD size = 0;
        RegValue value;
        if (RegEnumValueW(key, i, name.data(), &nameLength, nullptr, &value.type, nullptr, &size) != ERROR_SUCCESS)
            break;
        value.exists = true;
        value.data.resize(size);
        // The call above replaced the buffer size with the length of the name it found, so the
        // size must be set again before the name and data are fetched together.
        nameLength = static_cast<DWORD>(name.size());
        RegEnumValueW(key, i, name.data(), &nameLength, nullptr, &value.type, value.data.data(), &size);
        values.emplace_back(std::wstring(name.data(), nameLength), value);
    }
    return values;
}

// Recurses through the subkeys; one that cannot be opened for reading is left out of the tree.
std::shared_ptr<RegistryGuard::Tree> Capture(HKEY key)
{
    auto tree = std::make_shared<RegistryGuard::Tree>();
    tree->values = Values(key);
    for (const std::wstring& name : SubKeyNames(key))
        if (const RegKey sub = Open(key, name, KEY_READ))
            tree->keys.emplace_back(name, Capture(sub.get()));
    return tree;
}

// The tree below `root`\`path`, or null when there is no such key.
std::shared_ptr<RegistryGuard::Tree> Capture(HKEY root, const std::wstring& path)
{
    const RegKey key = Open(root, path, KEY_READ);
    return key ? Capture(key.get()) : nullptr;
}

// Creates the key before its contents, so a key without values or subkeys comes back too.
void Put(HKEY root, const std::wstring& path, const RegistryGuard::Tree& tree)
{
    RegCreate(root, path);
    for (const auto& [name, value] : tree.values)
        RegWrite(root, path, name, value.type, value.data);
    for (const auto& [name, sub] : tree.keys)
        Put(root, path + L"\\" + name, *sub);
}

void Flatten(const RegistryGuard::Tree& tree, const std::wstring& path, RegSnapshot& snapshot)
{
    // Gives the key an entry of its own with empty text; without it an empty key would not show in
    // a comparison.
    snapshot[path];
    for (const auto& [name, value] : tree.values) {
        std::wstring text = L"type " + std::to_wstring(value.type) + L":";
        for (BYTE b : value.data) {
            const wchar_t* digits = L"0123456789abcdef";
            text += L' ';
            text += digits[b >> 4];
            text += digits[b & 15];
        }
        // The string "A" stored as REG_SZ becomes "type 1: 41 00 00 00", so a change of type alone
        // also counts as a difference.
        snapshot[path + L"\\:" + name] = text;
    }
    for (const auto& [name, sub] : tree.keys)
        Flatten(*sub, path + L"\\" + name, snapshot);
}

}  // namespace

std::wstring RegValue::Text() const
{
    // The division drops an odd last byte; without a zero in the data the whole text is returned.
    std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), data.size() / sizeof(wchar_t));
    return text.substr(0, text.find(L'\0'));
}

bool RegKeyExists(HKEY root, const std::wstring& path) { return static_cast<bool>(Open(root, path, KEY_READ)); }

RegValue RegRead(HKEY root, const std::wstring& path, const std::wstring& name)
{
    RegValue value;
    const RegKey key = Open(root, path, KEY_READ);
    if (!key)
        return value;
    DWORD size = 0;
    if (RegQueryValueExW(key.get(), name.c_str(), nullptr, &value.type, nullptr, &size) == ERROR_SUCCESS) {
        value.data.resize(size);
        // The value counts as existing only when the data was fetched as well, not just its size.
        value.exists = RegQueryValueExW(key.get(), name.c_str(), nullptr, &value.type, value.data.data(), &size) ==
                       ERROR_SUCCESS;
        value.data.resize(size);
    }
    return value;
}

// Opens the key when it is already there and makes missing parents on the way. The volatile option
// matters only for a key that is newly made.
void RegCreate(HKEY root, const std::wstring& path, bool isVolatile)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, isVolatile ? REG_OPTION_VOLATILE : REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        throw std::runtime_error("cannot create key " + Narrow(path));
    const RegKey created(key);
}

void RegWrite(HKEY root, const std::wstring& path, const std::wstring& name, DWORD type, const std::vector<BYTE>& data)
{
    // Makes the key first, so callers can write below a path that does not exist yet.
    RegCreate(root, path);
    const RegKey key = Open(root, path);
    const LSTATUS status =
        RegSetValueExW(key.get(), name.c_str(), 0, type, data.data(), static_cast<DWORD>(data.size()));
    if (status != ERROR_SUCCESS)
        throw std::runtime_error("cannot write value in " + Narrow(path));
}

std::vector<BYTE> StringBytes(const std::wstring& text)
{
    const auto* p = reinterpret_cast<const BYTE*>(text.c_str());
    // The terminating zero is part of the data: "ab" gives 6 bytes.
    return std::vector<BYTE>(p, p + (text.size() + 1) * sizeof(wchar_t));
}

void RegWriteString(HKEY root, const std::wstring& path, const std::wstring& name, const std::wstring& text, DWORD type)
{
    RegWrite(root, path, name, type, StringBytes(text));
}

// A missing key or value is passed over silently, as the aim is only that the value is gone.
void RegDeleteValueAt(HKEY root, const std::wstring& path, const std::wstring& name)
{
    if (const RegKey key = Open(root, path))
        RegDeleteValueW(key.get(), name.c_str());
}

void RegDeleteKeyTree(HKEY root, const std::wstring& path)
{
    RegDeleteTreeW(root, path.c_str());
    // Removes the key itself in case the call above only emptied it. Both results are ignored, so
    // a missing key is no error.
    RegDeleteKeyW(root, path.c_str());
}

std::vector<std::wstring> RegSubKeys(HKEY root, const std::wstring& path)
{
    const RegKey key = Open(root, path, KEY_READ);
    return key ? SubKeyNames(key.get()) : std::vector<std::wstring>();
}

std::vector<std::wstring> RegValueNames(HKEY root, const std::wstring& path)
{
    std::vector<std::wstring> names;
    if (const RegKey key = Open(root, path, KEY_READ))
        for (const auto& value : Values(key.get()))
            names.push_back(value.first);
    return names;
}

// A missing key gives an empty snapshot, so a key made later is reported as added.
RegSnapshot TakeRegSnapshot(HKEY root, const std::wstring& path)
{
    RegSnapshot snapshot;
    if (const auto tree = Capture(root, path))
        Flatten(*tree, path, snapshot);
    return snapshot;
}

// Lists removed and changed entries in path order first, then the added ones. An added key has
// empty text and therefore gets no " = " part.
std::vector<std::wstring> RegChanges(const RegSnapshot& before, const RegSnapshot& after)
{
    std::vector<std::wstring> changes;
    for (const auto& [path, text] : before) {
        const auto found = after.find(path);
        if (found == after.end())
            changes.push_back(L"removed " + path);
        else if (found->second != text)
            changes.push_back(L"changed " + path + L" from " + text + L" to " + found->second);
    }
    for (const auto& [path, text] : after)
        if (!before.count(path))
            changes.push_back(L"added " + path + (text.empty() ? L"" : L" = " + text));
    return changes;
}

void RegistryGuard::Keep(HKEY root, const std::wstring& path)
{
    saved_.push_back({root, path, Capture(root, path)});
}

RegistryGuard::~RegistryGuard()
{
    // Goes backwards so that, when a key was kept twice or lies below another kept one, the
    // earliest state is written last and wins.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        // Deleting first gets rid of whatever was added since; Put alone would only write the old
        // values over it.
        RegDeleteKeyTree(it->root, it->path);
        if (it->tree) {
            // An exception leaving a destructor would end the process; caught here, it also lets
            // the remaining keys be restored.
            try {
                Put(it->root, it->path, *it->tree);
            } catch (const std::exception&) {
            }
        }
    }
}

TestDesktop::TestDesktop(std::wstring folder) : folder_(std::move(folder))
{
    // Both keys must be kept before the writes below, or the guard would save the test's folder as
    // the user's. If a write throws, the guard is already built and still restores them.
    registry_.Keep(HKEY_CURRENT_USER, kShellFolders);
    registry_.Keep(HKEY_CURRENT_USER, kUserShellFolders);
    CreateDirectoryW(folder_.c_str(), nullptr);
    RegWriteString(HKEY_CURRENT_USER, kShellFolders, L"Desktop", folder_);
    RegWriteString(HKEY_CURRENT_USER, kUserShellFolders, L"Desktop", folder_, REG_EXPAND_SZ);
}
