#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The bytes of a profile (INI) file as the system's profile functions keep
// it: UTF-16 after a byte-order mark, 8-bit text otherwise (the ANSI code
// page, or UTF-8 after its own mark). The functions keep the encoding a file
// has, so a file that is to take any text on any system starts as the mark
// alone.

enum class ProfileEncoding { Bytes, Utf16Le, Utf16Be };

// The encoding the profile functions read a file in, by its first bytes.
ProfileEncoding ProfileEncodingOf(const std::vector<std::uint8_t>& file);

// A new Unicode profile file: the UTF-16 LE byte-order mark and nothing else.
std::vector<std::uint8_t> NewUnicodeProfile();

// The profile functions write a new section at the end of the file; once they
// have written a section of its own last, the file ends with its two lines
//   [section]
//   key=value
// (ASCII text, each line ended by CR LF) exactly when every line before it
// reached the file too. The file without those two lines, or nullopt when it
// does not end with them.
std::optional<std::vector<std::uint8_t>> WithoutClosingSection(const std::vector<std::uint8_t>& file,
                                                                const std::string& section, const std::string& key,
                                                                const std::string& value);
