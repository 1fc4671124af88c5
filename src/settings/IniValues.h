#pragma once
#include <cstdint>
#include <optional>
#include <string>

// How values of the configuration file are read and written. Every reader and
// writer of the file (settings, presets, the dialog's spin edits) goes through
// these, so a value means the same thing wherever it is read.

// An integer as the file holds it: optional leading blanks, one
// optional sign, then decimal digits within int32, or a hexadecimal number
// introduced by "$", "x", "X", "0x" or "0X" that fits 32 bits (two's
// complement, negated after a "-"). Anything else is not an integer.
std::optional<std::int32_t> ParseIniInteger(const std::wstring& text);

// The integer, or `def` when the text is not one.
std::int32_t IniToInteger(const std::wstring& text, std::int32_t def);

// A Boolean is an integer that is not 0; text that is no integer gives `def`.
bool IniToBool(const std::wstring& text, bool def);

// Decimal, "-" for negatives, no sign, blank or leading zero otherwise.
std::wstring IniFromInteger(std::int32_t value);

// "1" or "0".
std::wstring IniFromBool(bool value);

// The byte fields keep the low 8 bits: 261 gives 5, -1 gives 255.
inline std::uint8_t LowByte(std::int32_t value) { return static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) & 0xFFu); }
