#pragma once
#include <cstddef>
#include <string>
#include <vector>

// Splits a process command line the way the program reads it:
// runs of characters 1..32 separate arguments, a double quote opens a stretch
// that runs to the next double quote (quotes dropped, several stretches may
// make one argument), and a "" pair where an argument would begin is skipped.
// Element 0 is the program's own token.
std::vector<std::wstring> SplitCommandLine(const std::wstring& commandLine);

// Argument i (1 and up) of a split command line; empty when it is not there.
std::wstring Argument(const std::vector<std::wstring>& arguments, std::size_t i);

// The row of a switch table (rows with a `text` member, lower case) whose
// text equals argument 1, which the caller has lower-cased: the whole
// argument, no prefix, no trimming. Null when no row matches.
template <typename Row, std::size_t N>
const Row* MatchSwitch(const Row (&table)[N], const std::wstring& lowerCasedArgument)
{
    for (const Row& row : table)
        if (lowerCasedArgument == row.text)
            return &row;
    return nullptr;
}
