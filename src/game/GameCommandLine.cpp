/*
 * Joins the parts as plain text: programFolder must end in its own backslash, since none is added
 * here.
 */
#include "game/GameCommandLine.h"

std::wstring BuildGameCommandLine(const std::wstring& programFolder, bool runParamEn, const std::wstring& runParam)
{
    std::wstring line = L"\"" + programFolder + L"hl.exe\"";
    if (runParamEn)
        line += L" " + runParam;
    return line;
}
