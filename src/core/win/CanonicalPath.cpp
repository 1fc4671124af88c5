#include "core/win/CanonicalPath.h"

#include <windows.h>

#include "core/win/Handles.h"
#include "core/win/Paths.h"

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
