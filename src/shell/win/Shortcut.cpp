#include "shell/win/Shortcut.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include "core/AppError.h"
#include "core/win/Handles.h"
#include "core/win/Paths.h"
#include "shell/win/Registry.h"

namespace {

const wchar_t kShellFoldersKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const wchar_t kShortcutDescription[] = L"Программа для смены фоновой картинки CS";

// COM for the calling thread, for the length of one call.
class ComScope {
public:
    ComScope() : initialised_(SUCCEEDED(CoInitialize(nullptr))) {}
    ~ComScope()
    {
        if (initialised_)
            CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    bool initialised_;
};

template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr()
    {
        if (p_)
            p_->Release();
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    T* operator->() const { return p_; }
    T** Receive() { return &p_; }
    void** ReceiveVoid() { return reinterpret_cast<void**>(&p_); }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

}  // namespace

std::wstring DesktopShortcutPath()
{
    std::wstring desktop;
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kShellFoldersKey, 0, KEY_READ, &opened) == ERROR_SUCCESS) {
        RegKey key(opened);
        ReadStringValue(key.get(), L"Desktop", desktop);
    }
    return desktop + L"\\CS Velmora.lnk";
}

bool IsDesktopShortcutPresent() { return IsExistingFile(DesktopShortcutPath()); }

void CreateShellLink(const std::wstring& target, const std::wstring& linkPath, const std::wstring& description,
                     const std::wstring& arguments)
{
    ComScope com;
    ComPtr<IUnknown> object;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IUnknown,
                                object.ReceiveVoid())) ||
        !object)
        throw AppError(L"Cannot create the shell link object");
    ComPtr<IShellLinkW> link;
    ComPtr<IPersistFile> file;
    if (FAILED(object->QueryInterface(IID_IShellLinkW, link.ReceiveVoid())) || !link)
        throw AppError(L"The shell link object does not support IShellLinkW");
    if (FAILED(object->QueryInterface(IID_IPersistFile, file.ReceiveVoid())) || !file)
        throw AppError(L"The shell link object does not support IPersistFile");
    // A refused property or a failed save leaves no shortcut and says nothing.
    link->SetArguments(arguments.c_str());
    link->SetDescription(description.c_str());
    link->SetPath(target.c_str());
    file->Save(linkPath.c_str(), FALSE);
}

void PlaceDesktopShortcut() { CreateShellLink(ProgramPath(), DesktopShortcutPath(), kShortcutDescription, L""); }

void RemoveDesktopShortcut() { DeleteFileW(DesktopShortcutPath().c_str()); }
