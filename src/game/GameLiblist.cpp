/*
 * Reads and edits the HD switch in liblist text held in memory. Both public functions walk the
 * bytes with ForEachLine, cut each line with SplitLine and test its key with IsHdKey, so reading
 * and writing agree on which lines count. Positions are offsets into the caller's buffer, which
 * lets the writer copy the stretches between values untouched.
 */
#include "game/GameLiblist.h"

#include <cstring>
#include <string_view>

namespace {

// Must stay in lower case, because IsHdKey lowers only the file's side of the comparison.
constexpr std::string_view kKey = "hd_background";

bool IsBlank(std::uint8_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The places of one line's key and value, as offsets into the file.
struct LineParts {
    std::size_t keyBegin = 0, keyEnd = 0;
    // The value's bytes, quotes included; valueBegin == valueEnd when there is
    // none, at the place where one would go.
    std::size_t valueBegin = 0, valueEnd = 0;
    bool quoted = false;
};

// Splits the line [begin, end) (its line end excluded) into its key and value.
LineParts SplitLine(const std::uint8_t* data, std::size_t begin, std::size_t end)
{
    LineParts parts;
    std::size_t i = begin;
    while (i < end && IsBlank(data[i]))
        ++i;
    parts.keyBegin = i;
    // A comment line gets an empty key, which cannot match kKey, so a commented-out switch is
    // neither read nor rewritten.
    if (i + 1 < end && data[i] == '/' && data[i + 1] == '/') {
        parts.keyEnd = parts.valueBegin = parts.valueEnd = i;
        return parts;
    }
    // A quote ends the key just as a blank does, so hd_background"1" still splits into key and
    // value.
    while (i < end && !IsBlank(data[i]) && data[i] != '"')
        ++i;
    parts.keyEnd = i;
    while (i < end && IsBlank(data[i]))
        ++i;
    // A line end's CR is no part of the value: the value goes before it.
    std::size_t content = end;
    while (content > parts.keyEnd && IsBlank(data[content - 1]))
        --content;
    // Only blanks follow the key, so a new value belongs right behind the key, ahead of those
    // blanks and the CR.
    if (i >= content) {
        parts.valueBegin = parts.valueEnd = parts.keyEnd;
        return parts;
    }
    parts.valueBegin = i;
    if (data[i] == '"') {
        parts.quoted = true;
        ++i;
        while (i < content && data[i] != '"')
            ++i;
        // The closing quote is counted in; without one the value runs to the line's last non-blank
        // byte.
        parts.valueEnd = i < content ? i + 1 : content;
    } else {
        // An unquoted value stops at a blank or at //, so 1//x yields 1.
        while (i < content && !IsBlank(data[i]) && !(data[i] == '/' && i + 1 < content && data[i + 1] == '/'))
            ++i;
        parts.valueEnd = i;
    }
    return parts;
}

bool IsHdKey(const std::uint8_t* data, const LineParts& parts)
{
    if (parts.keyEnd - parts.keyBegin != kKey.size())
        return false;
    for (std::size_t k = 0; k < kKey.size(); ++k) {
        std::uint8_t c = data[parts.keyBegin + k];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<std::uint8_t>(c - 'A' + 'a');
        if (c != static_cast<std::uint8_t>(kKey[k]))
            return false;
    }
    return true;
}

bool ValueIsOne(const std::uint8_t* data, const LineParts& parts)
{
    std::size_t begin = parts.valueBegin, end = parts.valueEnd;
    // The quotes are taken off first, so both "1" and an unclosed "1 count as one. After a lone
    // quote end equals begin, and the check then keeps the opening quote from being taken for a
    // closing one.
    if (parts.quoted) {
        ++begin;
        if (end > begin && data[end - 1] == '"')
            --end;
    }
    return end - begin == 1 && data[begin] == '1';
}

// Calls visit(begin, end) for every line, its line end excluded.
template <typename Visit>
void ForEachLine(const std::uint8_t* data, std::size_t size, Visit visit)
{
    std::size_t begin = 0;
    while (begin < size) {
        const void* found = std::memchr(data + begin, '\n', size - begin);
        const std::size_t end = found ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - data) : size;
        visit(begin, end);
        // Steps over the line feed; a file that ends in one gives no extra empty line.
        begin = end + 1;
    }
}

}  // namespace

bool LiblistTurnsHdOn(const std::uint8_t* data, std::size_t size)
{
    if (!data)
        return false;
    bool on = false;
    ForEachLine(data, size, [&](std::size_t begin, std::size_t end) {
        const LineParts parts = SplitLine(data, begin, end);
        if (IsHdKey(data, parts))
            on = ValueIsOne(data, parts);
    });
    return on;
}

std::vector<std::uint8_t> LiblistWithHd(const std::uint8_t* data, std::size_t size, bool on)
{
    const std::string_view value = on ? "\"1\"" : "\"0\"";
    std::vector<std::uint8_t> out;
    // Enough for an added line: besides the key, 2 bytes to end an unfinished last line, 1 blank,
    // 3 for the quoted digit and 2 for the line end make 8.
    out.reserve(size + kKey.size() + 8);
    std::size_t copied = 0;
    bool found = false;
    ForEachLine(data, size, [&](std::size_t begin, std::size_t end) {
        const LineParts parts = SplitLine(data, begin, end);
        if (!IsHdKey(data, parts))
            return;
        found = true;
        // Copies what lies between the last replaced value and this one; copied then moves past
        // the old value, which is how it drops out. A line without a value gets a blank first, so
        // that key and value stay apart.
        out.insert(out.end(), data + copied, data + parts.valueBegin);
        if (parts.valueBegin == parts.valueEnd)
            out.push_back(' ');
        out.insert(out.end(), value.begin(), value.end());
        copied = parts.valueEnd;
    });
    // With no matching line copied is still 0, and this takes over the whole file.
    if (size > copied)
        out.insert(out.end(), data + copied, data + size);
    if (found)
        return out;
    const void* firstEnd = size ? std::memchr(data, '\n', size) : nullptr;
    const auto at = firstEnd ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(firstEnd) - data) : 0;
    // The first line feed decides the style: CRLF when a CR stands before it or when there is none
    // at all.
    const std::string_view lineEnd = !firstEnd || (at > 0 && data[at - 1] == '\r') ? "\r\n" : "\n";
    // An unfinished last line is ended first, or the new key would run on from its text.
    if (size > 0 && data[size - 1] != '\n')
        out.insert(out.end(), lineEnd.begin(), lineEnd.end());
    out.insert(out.end(), kKey.begin(), kKey.end());
    out.push_back(' ');
    out.insert(out.end(), value.begin(), value.end());
    out.insert(out.end(), lineEnd.begin(), lineEnd.end());
    return out;
}
