#include "core/ExtendedPath.h"

namespace {

// CreateDirectory's limit, the lowest of the file calls' limits.
constexpr std::size_t kShortLimit = 248;

bool IsDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

}  // namespace

std::wstring ExtendedForm(const std::wstring& fullPath)
{
    if (fullPath.size() < kShortLimit)
        return fullPath;
    if (fullPath.size() >= 4 && fullPath[0] == L'\\' && fullPath[1] == L'\\' &&
        (fullPath[2] == L'?' || fullPath[2] == L'.') && fullPath[3] == L'\\')
        return fullPath;
    if (fullPath.size() >= 3 && IsDriveLetter(fullPath[0]) && fullPath[1] == L':' && fullPath[2] == L'\\')
        return L"\\\\?\\" + fullPath;
    if (fullPath.size() >= 3 && fullPath[0] == L'\\' && fullPath[1] == L'\\' && fullPath[2] != L'\\')
        return L"\\\\?\\UNC\\" + fullPath.substr(2);
    return fullPath;
}

std::wstring NtForm(const std::wstring& fullPath)
{
    if (fullPath.size() >= 4 && fullPath[0] == L'\\' && fullPath[1] == L'\\' &&
        (fullPath[2] == L'?' || fullPath[2] == L'.') && fullPath[3] == L'\\')
        return L"\\??\\" + fullPath.substr(4);
    if (fullPath.size() >= 3 && IsDriveLetter(fullPath[0]) && fullPath[1] == L':' && fullPath[2] == L'\\')
        return L"\\??\\" + fullPath;
    if (fullPath.size() >= 3 && fullPath[0] == L'\\' && fullPath[1] == L'\\' && fullPath[2] != L'\\')
        return L"\\??\\UNC\\" + fullPath.substr(2);
    return std::wstring();
}
