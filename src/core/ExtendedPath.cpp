#include "core/ExtendedPath.h"

namespace {

// CreateDirectory's limit, the lowest of the file calls' limits.
constexpr std::size_t kShortLimit = 248;

bool IsDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// "\\?\..." or "\\.\...": a path the system takes as it stands.
bool IsDeviceForm(const std::wstring& p)
{
    return p.size() >= 4 && p[0] == L'\\' && p[1] == L'\\' && (p[2] == L'?' || p[2] == L'.') && p[3] == L'\\';
}

// "C:\...".
bool IsDrivePath(const std::wstring& p)
{
    return p.size() >= 3 && IsDriveLetter(p[0]) && p[1] == L':' && p[2] == L'\\';
}

// "\\server\..." (a device form is one as well; test it first).
bool IsUncPath(const std::wstring& p) { return p.size() >= 3 && p[0] == L'\\' && p[1] == L'\\' && p[2] != L'\\'; }

}  // namespace

std::wstring ExtendedForm(const std::wstring& fullPath)
{
    if (fullPath.size() < kShortLimit)
        return fullPath;
    if (IsDeviceForm(fullPath))
        return fullPath;
    if (IsDrivePath(fullPath))
        return L"\\\\?\\" + fullPath;
    if (IsUncPath(fullPath))
        return L"\\\\?\\UNC\\" + fullPath.substr(2);
    return fullPath;
}

std::wstring NtForm(const std::wstring& fullPath)
{
    if (IsDeviceForm(fullPath))
        return L"\\??\\" + fullPath.substr(4);
    if (IsDrivePath(fullPath))
        return L"\\??\\" + fullPath;
    if (IsUncPath(fullPath))
        return L"\\??\\UNC\\" + fullPath.substr(2);
    return std::wstring();
}
