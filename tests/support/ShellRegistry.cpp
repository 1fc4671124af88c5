#include "ShellRegistry.h"

#include <stdexcept>

#include "Driver.h"

struct RegistryGuard::Tree {
    std::vector<std::pair<std::wstring, RegValue>> values;
    std::vector<std::pair<std::wstring, std::shared_ptr<Tree>>> keys;
};

namespace {

HKEY Open(HKEY root, const std::wstring& path, REGSAM access = KEY_ALL_ACCESS)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, access, &key) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

std::shared_ptr<RegistryGuard::Tree> Capture(HKEY key)
{
    auto tree = std::make_shared<RegistryGuard::Tree>();
    for (DWORD i = 0;; ++i) {
        wchar_t name[16384];
        DWORD nameLength = 16384;
        DWORD type = 0;
        DWORD size = 0;
        if (RegEnumValueW(key, i, name, &nameLength, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            break;
        RegValue value;
        value.exists = true;
        value.type = type;
        value.data.resize(size);
        nameLength = 16384;
        RegEnumValueW(key, i, name, &nameLength, nullptr, &type, value.data.data(), &size);
        tree->values.emplace_back(std::wstring(name, nameLength), value);
    }
    for (const std::wstring& name : RegSubKeys(key, L"")) {
        HKEY sub = Open(key, name, KEY_READ);
        if (sub) {
            tree->keys.emplace_back(name, Capture(sub));
            RegCloseKey(sub);
        }
    }
    return tree;
}

void Put(HKEY root, const std::wstring& path, const RegistryGuard::Tree& tree)
{
    RegCreate(root, path);
    for (const auto& [name, value] : tree.values)
        RegWrite(root, path, name, value.type, value.data);
    for (const auto& [name, sub] : tree.keys)
        Put(root, path + L"\\" + name, *sub);
}

}  // namespace

std::wstring RegValue::Text() const
{
    std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), data.size() / sizeof(wchar_t));
    return text.substr(0, text.find(L'\0'));
}

bool RegKeyExists(HKEY root, const std::wstring& path)
{
    HKEY key = Open(root, path, KEY_READ);
    if (key)
        RegCloseKey(key);
    return key != nullptr;
}

RegValue RegRead(HKEY root, const std::wstring& path, const std::wstring& name)
{
    RegValue value;
    HKEY key = Open(root, path, KEY_READ);
    if (!key)
        return value;
    DWORD size = 0;
    if (RegQueryValueExW(key, name.c_str(), nullptr, &value.type, nullptr, &size) == ERROR_SUCCESS) {
        value.data.resize(size);
        value.exists = RegQueryValueExW(key, name.c_str(), nullptr, &value.type, value.data.data(), &size) ==
                       ERROR_SUCCESS;
        value.data.resize(size);
    }
    RegCloseKey(key);
    return value;
}

void RegCreate(HKEY root, const std::wstring& path, bool isVolatile)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, isVolatile ? REG_OPTION_VOLATILE : REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        throw std::runtime_error("cannot create key " + Narrow(path));
    RegCloseKey(key);
}

void RegWrite(HKEY root, const std::wstring& path, const std::wstring& name, DWORD type, const std::vector<BYTE>& data)
{
    RegCreate(root, path);
    HKEY key = Open(root, path);
    LSTATUS status = RegSetValueExW(key, name.c_str(), 0, type, data.data(), static_cast<DWORD>(data.size()));
    RegCloseKey(key);
    if (status != ERROR_SUCCESS)
        throw std::runtime_error("cannot write value in " + Narrow(path));
}

std::vector<BYTE> StringBytes(const std::wstring& text)
{
    const auto* p = reinterpret_cast<const BYTE*>(text.c_str());
    return std::vector<BYTE>(p, p + (text.size() + 1) * sizeof(wchar_t));
}

void RegWriteString(HKEY root, const std::wstring& path, const std::wstring& name, const std::wstring& text, DWORD type)
{
    RegWrite(root, path, name, type, StringBytes(text));
}

void RegDeleteValueAt(HKEY root, const std::wstring& path, const std::wstring& name)
{
    HKEY key = Open(root, path);
    if (key) {
        RegDeleteValueW(key, name.c_str());
        RegCloseKey(key);
    }
}

void RegDeleteKeyTree(HKEY root, const std::wstring& path)
{
    RegDeleteTreeW(root, path.c_str());
    RegDeleteKeyW(root, path.c_str());
}

std::vector<std::wstring> RegSubKeys(HKEY root, const std::wstring& path)
{
    std::vector<std::wstring> names;
    HKEY key = Open(root, path, KEY_READ);
    if (!key)
        return names;
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD length = 256;
        if (RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.emplace_back(name, length);
    }
    RegCloseKey(key);
    return names;
}

std::vector<std::wstring> RegValueNames(HKEY root, const std::wstring& path)
{
    std::vector<std::wstring> names;
    HKEY key = Open(root, path, KEY_READ);
    if (!key)
        return names;
    for (DWORD i = 0;; ++i) {
        wchar_t name[16384];
        DWORD length = 16384;
        if (RegEnumValueW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.emplace_back(name, length);
    }
    RegCloseKey(key);
    return names;
}

namespace {

void Flatten(HKEY key, const std::wstring& path, RegSnapshot& snapshot)
{
    snapshot[path];
    std::vector<wchar_t> name(16384);
    for (DWORD i = 0;; ++i) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD type = 0;
        DWORD size = 0;
        if (RegEnumValueW(key, i, name.data(), &nameLength, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            break;
        std::vector<BYTE> data(size);
        nameLength = static_cast<DWORD>(name.size());
        RegEnumValueW(key, i, name.data(), &nameLength, nullptr, &type, data.data(), &size);
        std::wstring text = L"type " + std::to_wstring(type) + L":";
        for (std::size_t j = 0; j < size; ++j) {
            const wchar_t* digits = L"0123456789abcdef";
            text += L' ';
            text += digits[data[j] >> 4];
            text += digits[data[j] & 15];
        }
        snapshot[path + L"\\:" + std::wstring(name.data(), nameLength)] = text;
    }
    for (DWORD i = 0;; ++i) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        if (RegEnumKeyExW(key, i, name.data(), &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        const std::wstring sub(name.data(), nameLength);
        if (HKEY child = Open(key, sub, KEY_READ)) {
            Flatten(child, path + L"\\" + sub, snapshot);
            RegCloseKey(child);
        }
    }
}

}  // namespace

RegSnapshot TakeRegSnapshot(HKEY root, const std::wstring& path)
{
    RegSnapshot snapshot;
    if (HKEY key = Open(root, path, KEY_READ)) {
        Flatten(key, path, snapshot);
        RegCloseKey(key);
    }
    return snapshot;
}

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
    Saved saved{root, path, nullptr};
    if (HKEY key = Open(root, path, KEY_READ)) {
        saved.tree = Capture(key);
        RegCloseKey(key);
    }
    saved_.push_back(saved);
}

RegistryGuard::~RegistryGuard()
{
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        RegDeleteKeyTree(it->root, it->path);
        if (it->tree) {
            try {
                Put(it->root, it->path, *it->tree);
            } catch (const std::exception&) {
            }
        }
    }
}

TestDesktop::TestDesktop(std::wstring folder) : folder_(std::move(folder))
{
    registry_.Keep(HKEY_CURRENT_USER, kShellFolders);
    registry_.Keep(HKEY_CURRENT_USER, kUserShellFolders);
    CreateDirectoryW(folder_.c_str(), nullptr);
    RegWriteString(HKEY_CURRENT_USER, kShellFolders, L"Desktop", folder_);
    RegWriteString(HKEY_CURRENT_USER, kUserShellFolders, L"Desktop", folder_, REG_EXPAND_SZ);
}
