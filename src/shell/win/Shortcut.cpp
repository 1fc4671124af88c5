#include "shell/win/Shortcut.h"

#include <windows.h>
#include <objbase.h>
#include <knownfolders.h>
#include <shlobj.h>

#include "core/AppError.h"
#include "core/win/Com.h"
#include "core/win/FileIo.h"
#include "core/win/Handles.h"
#include "core/win/Paths.h"
#include "shell/win/Registry.h"
#include "text/Texts.h"

namespace {

const wchar_t kShellFoldersKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// The system error code of a COM failure: most carry a Win32 error.
unsigned long ErrorCodeOf(HRESULT result)
{
    return HRESULT_FACILITY(result) == FACILITY_WIN32 ? HRESULT_CODE(result) : static_cast<unsigned long>(result);
}

// The folder the shell itself shows as this user's desktop. It is not checked
// for existence here: a missing folder is reported when the shortcut is saved.
std::wstring KnownDesktopFolder()
{
    wchar_t* path = nullptr;
    const HRESULT result = SHGetKnownFolderPath(FOLDERID_Desktop, KF_FLAG_DONT_VERIFY, nullptr, &path);
    const std::wstring folder = SUCCEEDED(result) && path ? path : L"";
    CoTaskMemFree(path);
    if (folder.empty())
        throw AppError(L"Cannot find the desktop folder. " + SystemErrorText(ErrorCodeOf(result)));
    return folder;
}

}  // namespace

std::wstring DesktopShortcutPath()
{
    std::wstring desktop;
    if (const RegKey key = OpenRegKey(HKEY_CURRENT_USER, kShellFoldersKey, KEY_READ))
        ReadStringValue(key.get(), L"Desktop", desktop);
    // Without the value the shortcut would land in the root of the current drive.
    if (desktop.empty())
        desktop = KnownDesktopFolder();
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
    HRESULT result = link->SetArguments(arguments.c_str());
    if (SUCCEEDED(result))
        result = link->SetDescription(description.c_str());
    if (SUCCEEDED(result))
        result = link->SetPath(target.c_str());
    if (FAILED(result))
        throw AppError(L"The shell link object refused a property of the shortcut. " +
                       SystemErrorText(ErrorCodeOf(result)));
    result = file->Save(linkPath.c_str(), FALSE);
    if (FAILED(result))
        throw AppError(CannotCreateFileMessage(linkPath, ErrorCodeOf(result)));
}

void PlaceDesktopShortcut() { CreateShellLink(ProgramPath(), DesktopShortcutPath(), Text(TextId::ShortcutDescription), L""); }

void RemoveDesktopShortcut() { DeleteFileW(DesktopShortcutPath().c_str()); }
