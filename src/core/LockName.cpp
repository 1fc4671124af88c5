#include "core/LockName.h"

#include <cstdint>

namespace {

std::wstring HashedName(const wchar_t* prefix, const std::wstring& path)
{
    // FNV-1a over the UTF-16 code units; 64 bits make an accidental clash of
    // two paths on one machine practically impossible.
    std::uint64_t hash = 14695981039346656037ull;
    for (wchar_t c : path) {
        const auto unit = static_cast<std::uint16_t>(c);
        for (int shift = 0; shift < 16; shift += 8) {
            hash ^= (unit >> shift) & 0xFF;
            hash *= 1099511628211ull;
        }
    }
    static const wchar_t kHex[] = L"0123456789abcdef";
    std::wstring name = prefix;
    for (int shift = 60; shift >= 0; shift -= 4)
        name += kHex[(hash >> shift) & 0xF];
    return name;
}

}  // namespace

std::wstring BackgroundLockName(const std::wstring& canonicalFolder)
{
    return HashedName(L"Local\\CSVelmora.Background.", canonicalFolder);
}

std::wstring ConfigLockName(const std::wstring& canonicalFile)
{
    return HashedName(L"Local\\CSVelmora.Config.", canonicalFile);
}
