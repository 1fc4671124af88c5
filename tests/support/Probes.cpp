#include "Probes.h"

#include <stdexcept>

#include "../probe/ProbeFiles.h"
#include "Files.h"
#include "Text.h"
#include "Window.h"
#include "core/win/Handles.h"

namespace {

// The tab-separated fields of each line.
std::vector<std::vector<std::wstring>> ProbeLines(const std::wstring& text)
{
    std::vector<std::vector<std::wstring>> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find(L'\n', pos);
        std::wstring line = text.substr(pos, end - pos);
        pos = end == std::wstring::npos ? text.size() : end + 1;
        std::vector<std::wstring> fields;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find(L'\t', start)) != std::wstring::npos; start = tab + 1)
            fields.push_back(line.substr(start, tab - start));
        fields.push_back(line.substr(start));
        lines.push_back(fields);
    }
    return lines;
}

DWORD ProcessOf(HWND window)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    return pid;
}

std::wstring Handle(HWND window) { return std::to_wstring(reinterpret_cast<ULONG_PTR>(window)); }

}  // namespace

// Under Wine, memory is taken and given back in another process by an APC
// that one of its threads runs: a waiting one if there is one, or else a busy
// one from a signal handler, which is not safe (see probe/Probe.h). So both
// wait, up to two seconds, for the program's window thread to wait for input.
RemoteMemory::RemoteMemory(DWORD pid, std::size_t bytes) : process_(OpenProcess(PROCESS_ALL_ACCESS, FALSE, pid))
{
    if (!process_)
        return;
    WaitForInputIdle(process_, 2000);
    address_ = VirtualAllocEx(process_, nullptr, bytes, MEM_COMMIT, PAGE_READWRITE);
}

RemoteMemory::~RemoteMemory()
{
    if (address_) {
        WaitForInputIdle(process_, 2000);
        VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
    }
    if (process_)
        CloseHandle(process_);
}

bool RemoteMemory::Write(const void* data, std::size_t size, std::size_t offset) const
{
    return WriteProcessMemory(process_, static_cast<BYTE*>(address_) + offset, data, size, nullptr) != FALSE;
}

bool RemoteMemory::Read(void* data, std::size_t size, std::size_t offset) const
{
    return ReadProcessMemory(process_, static_cast<const BYTE*>(address_) + offset, data, size, nullptr) != FALSE;
}

std::vector<std::vector<std::wstring>> RunProbe(DWORD pid, const wchar_t* probe, const std::wstring& input)
{
    const std::wstring dll = TestProgramFolder() + probe;
    const std::wstring stem = ProbeFileStem(dll, pid);
    const std::wstring result = stem + L".txt";
    DeleteFileW(result.c_str());
    DeleteFileW((stem + L".in").c_str());
    if (!input.empty())
        WriteText(stem + L".in", Narrow(input));
    // A probe already in the process is asked again; one is loaded only while
    // the program's window thread waits for input (see Probe.h), or after
    // two seconds of waiting for that.
    bool done = false;
    if (const KernelHandle ask(OpenEventW(EVENT_MODIFY_STATE, FALSE, ProbeAskEventName(dll, pid).c_str())); ask) {
        SetEvent(ask.get());
        done = WaitUntil([&] { return FileExists(result); }, std::chrono::seconds(10));
    } else {
        const std::size_t bytes = (dll.size() + 1) * sizeof(wchar_t);
        const RemoteMemory name(pid, bytes);
        if (!name)
            throw std::runtime_error("cannot open the process to probe it");
        name.Write(dll.c_str(), bytes);
        auto loadLibrary = reinterpret_cast<LPTHREAD_START_ROUTINE>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "LoadLibraryW")));
        WaitForInputIdle(name.Process(), 2000);
        const KernelHandle thread(
            CreateRemoteThread(name.Process(), nullptr, 0, loadLibrary, name.Address(), 0, nullptr));
        if (thread)
            WaitForSingleObject(thread.get(), 10000);
        // The name is freed once the probe waits again, after its answer.
        done = WaitUntil([&] { return FileExists(result); }, std::chrono::seconds(10));
    }
    if (!done)
        throw std::runtime_error("the probe " + Narrow(probe) + " did not answer");
    const std::wstring text = Widen(ReadText(result));
    DeleteFileW(result.c_str());
    DeleteFileW((stem + L".in").c_str());
    return ProbeLines(text);
}

std::vector<WindowFont> ReadWindowFonts(DWORD pid)
{
    std::vector<WindowFont> fonts;
    for (const auto& f : RunProbe(pid, L"FontProbe.dll")) {
        if (f.size() < 5)
            continue;
        fonts.push_back({reinterpret_cast<HWND>(static_cast<ULONG_PTR>(std::stoull(f[0]))), f[1], std::stoi(f[2]),
                         std::stol(f[3]), f[4]});
    }
    return fonts;
}

bool DropFiles(HWND window, const std::vector<std::wstring>& files)
{
    std::wstring input = Handle(window);
    for (const std::wstring& file : files)
        input += L"\n" + file;
    const auto answer = RunProbe(ProcessOf(window), L"DropProbe.dll", input);
    return answer.size() == 1 && answer[0] == std::vector<std::wstring>{L"posted"};
}

std::vector<std::wstring> ReadListViews(HWND window)
{
    std::vector<std::wstring> items;
    for (const auto& fields : RunProbe(ProcessOf(window), L"ListProbe.dll", Handle(window)))
        items.push_back(fields[0]);
    return items;
}
