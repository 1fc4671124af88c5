#include "shell/RegistryPath.h"

RegistryPath ResolveRegistryPath(const std::wstring& path, bool keyOpen)
{
    RegistryPath resolved;
    const bool absolute = !path.empty() && path.front() == L'\\';
    resolved.fromRoot = absolute || !keyOpen;
    resolved.subKey = absolute ? path.substr(1) : path;
    if (!resolved.subKey.empty() && resolved.subKey.back() == L'\\')
        resolved.subKey.pop_back();
    return resolved;
}

std::wstring UserVerbKeyPath(const std::wstring& extension)
{
    return L"Software\\Classes\\SystemFileAssociations\\" + extension + L"\\shell\\addtocsvelmora";
}

std::wstring LegacyVerbKeyPath(const std::wstring& fileType) { return fileType + L"\\shell\\addtocsvelmora"; }
