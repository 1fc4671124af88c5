// The command-line splitter on any wide text: it must stay within the text,
// drop every double quote, and never split inside a quoted stretch.
// fuzz: -max_len=2048
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Units of 16 bits, as the system's command line; the bytes 0..32 and '"'
    // are the interesting ones, so a single byte stands for itself when the
    // first byte says so.
    if (size == 0)
        return 0;
    std::wstring line;
    if (data[0] & 1) {
        for (std::size_t i = 1; i + 1 < size; i += 2)
            line += static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
    } else {
        for (std::size_t i = 1; i < size; ++i)
            line += static_cast<wchar_t>(data[i]);
    }

    const auto arguments = SplitCommandLine(line);
    const std::wstring seen = line.substr(0, line.find(L'\0'));
    std::size_t total = 0;
    for (const std::wstring& argument : arguments) {
        if (argument.find(L'"') != std::wstring::npos || argument.find(L'\0') != std::wstring::npos)
            std::abort();
        total += argument.size();
    }
    if (total > seen.size())
        std::abort();
    // Without quotes the split is plain: words between runs of separators.
    if (seen.find(L'"') == std::wstring::npos) {
        std::size_t words = 0;
        bool inWord = false;
        for (wchar_t c : seen) {
            const bool separator = c >= 1 && c <= 32;
            if (!separator && !inWord)
                ++words;
            inWord = !separator;
        }
        if (words != arguments.size())
            std::abort();
    }
    struct Row {
        const wchar_t* text;
    };
    static const Row switches[] = {{L"/setbg"}, {L"/associate"}, {L"/resetassociated"}, {L"/placeshortcut"}};
    if (const Row* row = MatchSwitch(switches, Argument(arguments, 1)); row && Argument(arguments, 1) != row->text)
        std::abort();
    (void)Argument(arguments, 2);
    return 0;
}
