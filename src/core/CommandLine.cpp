#include "core/CommandLine.h"

namespace {

bool IsSeparator(wchar_t c) { return c >= 1 && c <= 32; }

}  // namespace

std::vector<std::wstring> SplitCommandLine(const std::wstring& commandLine)
{
    std::vector<std::wstring> arguments;
    const wchar_t* p = commandLine.c_str();
    for (;;) {
        for (;;) {
            while (IsSeparator(*p))
                ++p;
            if (p[0] == L'"' && p[1] == L'"')
                p += 2;
            else
                break;
        }
        if (*p == 0)
            break;
        std::wstring argument;
        while (*p != 0 && !IsSeparator(*p)) {
            if (*p == L'"') {
                ++p;
                while (*p != 0 && *p != L'"')
                    argument += *p++;
                if (*p != 0)
                    ++p;
            } else {
                argument += *p++;
            }
        }
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

std::wstring Argument(const std::vector<std::wstring>& arguments, std::size_t i)
{
    return i < arguments.size() ? arguments[i] : std::wstring();
}
