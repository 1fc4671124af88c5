#pragma once
// The start of the names of the files through which a probe DLL and the test
// driver talk: "<probe dll>.<slot>.<pid>". Suites that run side by side each
// have a Wine of their own, whose process numbers may coincide; the slot
// (VELMORA_WINE_SLOT, which the program inherits from the test) tells them
// apart.
#include <windows.h>

#include <string>

inline std::wstring ProbeFileStem(const std::wstring& dll, DWORD pid)
{
    wchar_t slot[16] = L"0";
    const DWORD n = GetEnvironmentVariableW(L"VELMORA_WINE_SLOT", slot, 16);
    if (n == 0 || n >= 16) {
        slot[0] = L'0';
        slot[1] = 0;
    }
    return dll + L"." + slot + L"." + std::to_wstring(pid);
}

// The event by which the driver asks a probe that is already loaded into the
// process of `pid` (see Probe.h) its question again: "VelmoraProbe.<dll file
// name>.<pid>". Each Wine has its own names, so no slot is needed.
inline std::wstring ProbeAskEventName(const std::wstring& dll, DWORD pid)
{
    return L"VelmoraProbe." + dll.substr(dll.find_last_of(L'\\') + 1) + L"." + std::to_wstring(pid);
}
