#pragma once
#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

// What only the program's own process can read or do (its menu, the fonts
// of its windows, the list view of its open dialog, a drop of files), done
// by a probe DLL loaded into it.

// Memory in another process, for what a message or a thread started there
// reads and writes; freed, and the process let go, with the object.
class RemoteMemory {
public:
    RemoteMemory(DWORD pid, std::size_t bytes);
    ~RemoteMemory();
    RemoteMemory(const RemoteMemory&) = delete;
    RemoteMemory& operator=(const RemoteMemory&) = delete;
    explicit operator bool() const { return address_ != nullptr; }
    HANDLE Process() const { return process_; }
    void* Address() const { return address_; }
    bool Write(const void* data, std::size_t size, std::size_t offset = 0) const;
    bool Read(void* data, std::size_t size, std::size_t offset = 0) const;

private:
    HANDLE process_ = nullptr;
    void* address_ = nullptr;
};

// Loads a probe DLL into the process of `pid` (or asks the one loaded there
// before), with `input` for it to read when there is one, and returns what
// it wrote: lines of tab-separated fields.
std::vector<std::vector<std::wstring>> RunProbe(DWORD pid, const wchar_t* probe, const std::wstring& input = L"");

// The font of every window of a process (top-level windows and their
// descendants), read from inside it; an empty face for a window without one.
struct WindowFont {
    HWND window = nullptr;
    std::wstring className;
    int id = 0;
    LONG height = 0;        // the logical font's lfHeight
    std::wstring face;      // the logical font's lfFaceName
};
std::vector<WindowFont> ReadWindowFonts(DWORD pid);

// Drops files on a window as Explorer does (WM_DROPFILES), built inside the
// window's process; asynchronous, as a real drop is. False when it could not
// be delivered.
bool DropFiles(HWND window, const std::vector<std::wstring>& files);

// The texts of the items of every list view below a window (the file list of
// an open dialog), read from inside its process.
std::vector<std::wstring> ReadListViews(HWND window);
