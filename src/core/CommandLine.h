#pragma once
#include <string>
#include <vector>

// Splits a process command line the way the program has always read it:
// runs of characters 1..32 separate arguments, a double quote opens a stretch
// that runs to the next double quote (quotes dropped, several stretches may
// make one argument), and a "" pair where an argument would begin is skipped.
// Element 0 is the program's own token.
std::vector<std::wstring> SplitCommandLine(const std::wstring& commandLine);

// Argument i (1 and up) of a split command line; empty when it is not there.
std::wstring Argument(const std::vector<std::wstring>& arguments, std::size_t i);

enum class Switch { None, SetBg, Associate, ResetAssociated, PlaceShortcut };

// Argument 1 after lower-casing, compared whole with the four switches.
Switch MatchSwitch(const std::wstring& lowerCasedArgument);
