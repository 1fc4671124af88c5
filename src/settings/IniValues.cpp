#include "settings/IniValues.h"

namespace {

int HexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::int32_t> ParseIniInteger(const std::wstring& text)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == L' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == L'+' || text[i] == L'-')) {
        negative = text[i] == L'-';
        ++i;
    }

    bool hex = false;
    if (i < n && (text[i] == L'$' || text[i] == L'x' || text[i] == L'X')) {
        hex = true;
        i += 1;
    } else if (i + 1 < n && text[i] == L'0' && (text[i + 1] == L'x' || text[i + 1] == L'X')) {
        hex = true;
        i += 2;
    }
    if (i == n)
        return std::nullopt;

    // Accumulated as a magnitude in 64 bits; the checks below keep it far
    // from overflow, since they stop at the first digit past the limit.
    std::uint64_t magnitude = 0;
    for (; i < n; ++i) {
        if (hex) {
            const int digit = HexDigit(text[i]);
            if (digit < 0)
                return std::nullopt;
            magnitude = magnitude * 16 + static_cast<std::uint64_t>(digit);
            if (magnitude > 0xFFFFFFFFull)
                return std::nullopt;
        } else {
            if (text[i] < L'0' || text[i] > L'9')
                return std::nullopt;
            magnitude = magnitude * 10 + static_cast<std::uint64_t>(text[i] - L'0');
            if (magnitude > 2147483648ull)
                return std::nullopt;
        }
    }

    if (!hex && magnitude == 2147483648ull && !negative)
        return std::nullopt;
    // Two's complement in 32 bits: "0xFFFFFFFF" is -1, "-$10" is -16.
    std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
    if (negative)
        bits = 0u - bits;
    return static_cast<std::int32_t>(bits);
}

std::int32_t IniToInteger(const std::wstring& text, std::int32_t def)
{
    return ParseIniInteger(text).value_or(def);
}

bool IniToBool(const std::wstring& text, bool def) { return IniToInteger(text, def ? 1 : 0) != 0; }

std::wstring IniFromInteger(std::int32_t value) { return std::to_wstring(value); }

std::wstring IniFromBool(bool value) { return value ? L"1" : L"0"; }
