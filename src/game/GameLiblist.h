#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The game's own switch for the HD menu background: the mod's liblist.gam
// (CSTRIKE\liblist.gam) turns it on with a line `hd_background "1"`. The file
// is the player's, or the game's, and is read as untrusted text: any size,
// any bytes, with or without line ends.
//
// A line's key is its first word (letters, digits and the like, up to a
// blank); its value is the word after it, which may be quoted. A line that
// starts with // is a comment. Keys are compared without regard to letter
// case.

// Whether the game reads the HD layout: the last line whose key is
// hd_background has the value 1, quoted or not.
bool LiblistTurnsHdOn(const std::uint8_t* data, std::size_t size);

// The file with the HD background turned on or off: every hd_background line
// gets the value "1" or "0" (quoted), or, when there is none, such a line is
// added at the end in the file's own line ends (CRLF for a file without any).
// Every other byte stays as it was.
std::vector<std::uint8_t> LiblistWithHd(const std::uint8_t* data, std::size_t size, bool on);
