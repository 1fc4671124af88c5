#include "core/LockName.h"

#include <cstdint>

std::wstring BackgroundLockName(const std::wstring& canonicalFolder)
{
    // FNV-1a over the UTF-16 code units; 64 bits make an accidental clash of
    // two game folders on one machine practically impossible.
    std::uint64_t hash = 14695981039346656037ull;
    for (wchar_t c : canonicalFolder) {
        const auto unit = static_cast<std::uint16_t>(c);
        for (int shift = 0; shift < 16; shift += 8) {
            hash ^= (unit >> shift) & 0xFF;
            hash *= 1099511628211ull;
        }
    }
    static const wchar_t kHex[] = L"0123456789abcdef";
    std::wstring name = L"Local\\CSVelmora.Background.";
    for (int shift = 60; shift >= 0; shift -= 4)
        name += kHex[(hash >> shift) & 0xF];
    return name;
}
