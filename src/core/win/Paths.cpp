#include "core/win/Paths.h"

#include <windows.h>

#include "core/ExtendedPath.h"
#include "core/win/Handles.h"

std::wstring ProgramPath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::wstring ProgramFolder()
{
    std::wstring path = ProgramPath();
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

std::wstring BackgroundFolder()
{
    return ProgramFolder() + L"CSTRIKE\\RESOURCE\\background\\";
}

bool IsExistingFile(const std::wstring& path)
{
    if (path.empty())
        return false;
    DWORD attributes = GetFileAttributesW(FileSystemPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring FileSystemPath(const std::wstring& path)
{
    if (path.empty())
        return path;
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (n == 0)
            return ExtendedForm(path);
        if (n < full.size()) {
            full.resize(n);
            return ExtendedForm(full);
        }
        full.resize(n);
    }
}

std::wstring CanonicalFolder(const std::wstring& folder)
{
    std::wstring path;
    FileHandle handle(CreateFileW(FileSystemPath(folder).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (handle) {
        path.resize(512);
        for (;;) {
            DWORD n = GetFinalPathNameByHandleW(handle.get(), path.data(), static_cast<DWORD>(path.size()),
                                                FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
            if (n == 0) {
                path.clear();
                break;
            }
            if (n < path.size()) {
                path.resize(n);
                break;
            }
            path.resize(n + 1);
        }
    }
    if (path.empty()) {
        DWORD n = GetFullPathNameW(folder.c_str(), 0, nullptr, nullptr);
        path.resize(n ? n : 1);
        n = GetFullPathNameW(folder.c_str(), static_cast<DWORD>(path.size()), path.data(), nullptr);
        path.resize(n < path.size() ? n : 0);
        if (path.empty())
            path = folder;
    }
    while (!path.empty() && (path.back() == L'\\' || path.back() == L'/'))
        path.pop_back();
    if (!path.empty())
        CharUpperBuffW(path.data(), static_cast<DWORD>(path.size()));
    return path;
}

std::wstring CanonicalFile(const std::wstring& path)
{
    const std::size_t slash = path.find_last_of(L"\\/");
    std::wstring name = path.substr(slash == std::wstring::npos ? 0 : slash + 1);
    if (!name.empty())
        CharUpperBuffW(name.data(), static_cast<DWORD>(name.size()));
    const std::wstring folder = slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash + 1);
    return CanonicalFolder(folder) + L"\\" + name;
}
