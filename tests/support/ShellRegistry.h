#pragma once
#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

// Direct registry access for the suites: the test shares the Wine
// prefix, and so the registry, with the program it starts.

struct RegValue {
    bool exists = false;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    std::wstring Text() const;   // the data as UTF-16 up to its first zero
};

bool RegKeyExists(HKEY root, const std::wstring& path);
RegValue RegRead(HKEY root, const std::wstring& path, const std::wstring& name);
void RegWrite(HKEY root, const std::wstring& path, const std::wstring& name, DWORD type, const std::vector<BYTE>& data);
void RegWriteString(HKEY root, const std::wstring& path, const std::wstring& name, const std::wstring& text,
                    DWORD type = REG_SZ);
void RegDeleteValueAt(HKEY root, const std::wstring& path, const std::wstring& name);
void RegCreate(HKEY root, const std::wstring& path, bool isVolatile = false);
void RegDeleteKeyTree(HKEY root, const std::wstring& path);
std::vector<std::wstring> RegSubKeys(HKEY root, const std::wstring& path);
std::vector<std::wstring> RegValueNames(HKEY root, const std::wstring& path);
// The bytes of a string value as the program stores it: UTF-16 with its zero.
std::vector<BYTE> StringBytes(const std::wstring& text);

// Every key and value below a key (the key itself included), flattened into
// "path" for a key and "path\\:name" for a value, the value's type and bytes
// as text. For checking that an operation leaves a part of the registry alone.
using RegSnapshot = std::map<std::wstring, std::wstring>;
RegSnapshot TakeRegSnapshot(HKEY root, const std::wstring& path);
// One line for each key or value added, removed or changed between the two.
std::vector<std::wstring> RegChanges(const RegSnapshot& before, const RegSnapshot& after);

// Remembers keys with everything below them, or their absence, and puts them
// back as they were when it goes out of scope.
class RegistryGuard {
public:
    RegistryGuard() = default;
    ~RegistryGuard();
    RegistryGuard(const RegistryGuard&) = delete;
    RegistryGuard& operator=(const RegistryGuard&) = delete;
    void Keep(HKEY root, const std::wstring& path);

    struct Tree;

private:
    struct Saved {
        HKEY root;
        std::wstring path;
        std::shared_ptr<Tree> tree;   // null when the key did not exist
    };
    std::vector<Saved> saved_;
};

// Where the shell keeps the user's folders, the desktop under "Desktop".
constexpr const wchar_t* kShellFolders = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr const wchar_t* kUserShellFolders =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

// Points the user's desktop at a folder of the test's own, made if need be,
// for the lifetime of the object; both keys are put back as they were then.
// The shell-link object refreshes "Shell Folders" from "User Shell Folders"
// as it works, so both name the folder.
class TestDesktop {
public:
    explicit TestDesktop(std::wstring folder);
    TestDesktop(const TestDesktop&) = delete;
    TestDesktop& operator=(const TestDesktop&) = delete;
    const std::wstring& Folder() const { return folder_; }
    std::wstring Shortcut() const { return folder_ + L"\\CS Velmora.lnk"; }

private:
    RegistryGuard registry_;
    std::wstring folder_;
};
