// The configuration file's integer and Boolean readers on any text, checked
// against a second, differently built reading of the same rules, and the
// writer's output read back.
// fuzz: -max_len=64
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "settings/IniValues.h"

namespace {

bool IsDecimal(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool IsHex(wchar_t c) { return IsDecimal(c) || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F'); }

// Validates the form first, then judges the range by the count of significant digits.
std::optional<std::int32_t> Reference(const std::wstring& text)
{
    std::size_t i = text.find_first_not_of(L' ');
    if (i == std::wstring::npos)
        return std::nullopt;
    bool negative = false;
    if (text[i] == L'+' || text[i] == L'-')
        negative = text[i++] == L'-';
    std::wstring body = text.substr(i);
    bool hex = false;
    if (!body.empty() && (body[0] == L'$' || body[0] == L'x' || body[0] == L'X')) {
        hex = true;
        body.erase(0, 1);
    } else if (body.size() >= 2 && body[0] == L'0' && (body[1] == L'x' || body[1] == L'X')) {
        hex = true;
        body.erase(0, 2);
    }
    if (body.empty())
        return std::nullopt;
    for (wchar_t c : body)
        if (hex ? !IsHex(c) : !IsDecimal(c))
            return std::nullopt;
    const std::size_t first = body.find_first_not_of(L'0');
    const std::string digits = first == std::wstring::npos ? "0" : std::string(body.begin() + first, body.end());
    if (digits.size() > (hex ? 8u : 10u))
        return std::nullopt;
    const unsigned long long magnitude = std::strtoull(digits.c_str(), nullptr, hex ? 16 : 10);
    if (!hex) {
        if (magnitude > (negative ? 2147483648ull : 2147483647ull))
            return std::nullopt;
        return static_cast<std::int32_t>(negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude));
    }
    std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
    if (negative)
        bits = 0u - bits;
    return static_cast<std::int32_t>(bits);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte chooses how the rest becomes text: byte by byte (which
    // reaches the signs, prefixes and digits often), or as UTF-16 units.
    if (size == 0)
        return 0;
    std::wstring text;
    if (data[0] & 1) {
        for (std::size_t i = 1; i + 1 < size; i += 2)
            text += static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
    } else {
        for (std::size_t i = 1; i < size; ++i)
            text += static_cast<wchar_t>(data[i]);
    }

    const std::optional<std::int32_t> value = ParseIniInteger(text);
    if (value != Reference(text))
        std::abort();
    if (IniToInteger(text, 4) != value.value_or(4) || IniToBool(text, true) != (value.value_or(1) != 0) ||
        IniToBool(text, false) != (value.value_or(0) != 0))
        std::abort();
    if (value) {
        const std::wstring written = IniFromInteger(*value);
        if (ParseIniInteger(written) != value || written.find_first_of(L"+ ") != std::wstring::npos)
            std::abort();
        if (LowByte(*value) != static_cast<std::uint8_t>(*value & 0xFF))
            std::abort();
    }
    return 0;
}
