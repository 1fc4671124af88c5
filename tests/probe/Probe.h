#pragma once
// What every probe DLL does around its own question. The test driver loads a
// probe into a running Velmora.exe (CreateRemoteThread on LoadLibraryW); the
// probe asks its question from a thread of its own, so the loader lock is not
// held meanwhile, and writes the answer to "<FileStem()>.txt" (beside, then
// renamed, so the driver never reads half an answer). A probe that needs to
// be told something reads "<FileStem()>.in" (Input()).
//
// The probe then stays, its thread waiting alertably on an event by which the
// driver asks again (ProbeAskEventName), for the life of the process. Under
// Wine a call on another process (memory, a thread) is an APC that the
// system runs in one of its threads: in one that waits, if there is one, and
// otherwise in a signal handler on a busy one, where the thread it creates
// allocates from glibc's heap while the interrupted code may be inside it.
// That corrupted the heap or hung the program now and then. So the driver
// loads a probe only while the program's window thread waits for input, and
// a probe, once loaded, is a waiting thread for every later call; and no
// probe thread ever ends or unloads while the program runs on.
// Include it in the probe's one source file, which defines ProbeAnswer().
#include <windows.h>

#include <string>

#include "ProbeFiles.h"
#include "core/win/Handles.h"

// The probe's answer, asked from inside the program's process.
std::string ProbeAnswer();

namespace probe {

inline HMODULE self = nullptr;

inline std::string Utf8(const std::wstring& text)
{
    int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// The start of the names of the files it talks through (ProbeFiles.h).
inline std::wstring FileStem()
{
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(self, path, MAX_PATH);
    return ProbeFileStem(std::wstring(path, n), GetCurrentProcessId());
}

// What the driver wrote for this probe (UTF-8), empty when nothing.
inline std::wstring Input()
{
    const FileHandle file(CreateFileW((FileStem() + L".in").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
    if (!file)
        return {};
    std::string bytes(GetFileSize(file.get(), nullptr), '\0');
    DWORD read = 0;
    ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    bytes.resize(read);
    int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), n);
    return text;
}

inline void Answer()
{
    const std::string out = ProbeAnswer();
    std::wstring file = FileStem() + L".txt";
    std::wstring temp = file + L".new";
    {
        const FileHandle file(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        DWORD written = 0;
        WriteFile(file.get(), out.data(), static_cast<DWORD>(out.size()), &written, nullptr);
    }
    MoveFileExW(temp.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING);
}

inline DWORD WINAPI Run(void*)
{
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(self, path, MAX_PATH);
    // Made before the first answer, so a driver that has read it finds it.
    const KernelHandle ask(
        CreateEventW(nullptr, FALSE, FALSE, ProbeAskEventName(std::wstring(path, n), GetCurrentProcessId()).c_str()));
    for (;;) {
        Answer();
        if (!ask)
            FreeLibraryAndExitThread(self, 0);
        WaitForSingleObjectEx(ask.get(), INFINITE, TRUE);
    }
}

}  // namespace probe

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void*)
{
    if (reason == DLL_PROCESS_ATTACH) {
        probe::self = instance;
        const KernelHandle thread(CreateThread(nullptr, 0, probe::Run, nullptr, 0, nullptr));
    }
    return TRUE;
}
