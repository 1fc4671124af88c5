#include "core/MessageText.h"

namespace {

bool IsBreak(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

}  // namespace

std::wstring ShortenLongRuns(const std::wstring& text, std::size_t maxRun)
{
    if (maxRun < 5)
        maxRun = 5;
    const std::size_t head = (maxRun - 1) / 3;
    const std::size_t tail = maxRun - 1 - head;
    std::wstring out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (IsBreak(text[i])) {
            out += text[i++];
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && !IsBreak(text[end]))
            ++end;
        if (end - i <= maxRun) {
            out.append(text, i, end - i);
        } else {
            out.append(text, i, head);
            out += L'\x2026';
            out.append(text, end - tail, tail);
        }
        i = end;
    }
    return out;
}
