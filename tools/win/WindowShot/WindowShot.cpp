// Takes screenshots of the program's windows for `make demo` and the guide:
//   WindowShot <Velmora.exe> <main.bmp> [<menu.bmp> [<tab0.bmp> [<tab1.bmp> [<tab2.bmp> [<tab3.bmp>]]]]]
// starts the program, waits for its main window, saves what the screen shows
// of it as a 24-bit BMP, then the window with its first menu open (opened
// from the keyboard, as Alt and Down do), then opens the settings once for each
// further file on the tab of that number (the dialog opens on the tab the
// configuration file names) and saves the dialog, and closes the program.
#include <windows.h>

#include <string>
#include <vector>

namespace {

HWND FindMain(DWORD pid, const wchar_t* className = L"TForm1")
{
    for (HWND w = FindWindowW(className, nullptr); w; w = FindWindowExW(nullptr, w, className, nullptr)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        if (owner == pid && IsWindowVisible(w))
            return w;
    }
    return nullptr;
}

void PressKey(WORD key)
{
    INPUT in[2]{};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = key;
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, in, sizeof(INPUT));
    Sleep(300);
}

// Saves the screen's rectangle r; with windows given, what lies outside them
// (the bare screen) is painted white.
bool SaveBmp(const RECT& r, const std::wstring& path, std::initializer_list<HWND> windows = {});

bool SaveBmp(HWND window, const std::wstring& path)
{
    RECT r;
    GetWindowRect(window, &r);
    return SaveBmp(r, path);
}

// The main window with its open menu: the smallest rectangle holding both.
bool SaveMenuBmp(HWND main, DWORD pid, const std::wstring& path)
{
    SetForegroundWindow(main);
    PressKey(VK_MENU);
    PressKey(VK_DOWN);
    HWND popup = nullptr;
    for (int i = 0; i < 40 && !popup; ++i) {
        popup = FindMain(pid, L"#32768");
        if (!popup)
            Sleep(50);
    }
    bool ok = false;
    if (popup) {
        Sleep(500);
        RECT a, b, both;
        GetWindowRect(main, &a);
        GetWindowRect(popup, &b);
        UnionRect(&both, &a, &b);
        ok = SaveBmp(both, path, {main, popup});
    }
    PressKey(VK_ESCAPE);
    PressKey(VK_ESCAPE);
    return ok;
}

bool SaveBmp(const RECT& r, const std::wstring& path, std::initializer_list<HWND> windows)
{
    const int width = r.right - r.left, height = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
    if (windows.size()) {
        HRGN bare = CreateRectRgn(0, 0, width, height);
        for (HWND w : windows) {
            RECT wr;
            GetWindowRect(w, &wr);
            HRGN part = CreateRectRgn(wr.left - r.left, wr.top - r.top, wr.right - r.left, wr.bottom - r.top);
            CombineRgn(bare, bare, part, RGN_DIFF);
            DeleteObject(part);
        }
        FillRgn(memory, bare, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        DeleteObject(bare);
    }
    GdiFlush();
    const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
    const DWORD imageSize = stride * static_cast<DWORD>(height);
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(info.bmiHeader);
    file.bfSize = file.bfOffBits + imageSize;
    HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    bool ok = out != INVALID_HANDLE_VALUE && WriteFile(out, &file, sizeof(file), &written, nullptr) &&
              WriteFile(out, &info.bmiHeader, sizeof(info.bmiHeader), &written, nullptr) &&
              WriteFile(out, bits, imageSize, &written, nullptr);
    if (out != INVALID_HANDLE_VALUE)
        CloseHandle(out);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return ok;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3 || argc > 8) {
        fputws(L"usage: WindowShot <Velmora.exe> <main.bmp> [<menu.bmp> [<tab0.bmp> [<tab1.bmp> [<tab2.bmp> [<tab3.bmp>]]]]]\n",
               stderr);
        return 2;
    }
    std::wstring exe = argv[1];
    std::wstring line = L"\"" + exe + L"\"";
    std::wstring folder = exe.substr(0, exe.find_last_of(L"\\/") + 1);
    const std::wstring config = folder + L"Velmora.cfg";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &process))
        return 1;
    HWND main = nullptr;
    for (int i = 0; i < 300 && !main; ++i) {
        Sleep(50);
        main = FindMain(process.dwProcessId);
    }
    int status = 1;
    if (main) {
        SetForegroundWindow(main);
        Sleep(1000);
        status = SaveBmp(main, argv[2]) ? 0 : 1;
        if (argc > 3 && !SaveMenuBmp(main, process.dwProcessId, argv[3]))
            status = 1;
        for (int tab = 0; 4 + tab < argc; ++tab) {
            WritePrivateProfileStringW(L"Config", L"Page", std::to_wstring(tab).c_str(), config.c_str());
            // The "Настройки" command of the main window's menu.
            PostMessageW(main, WM_COMMAND, MAKEWPARAM(113, 0), 0);
            HWND settings = nullptr;
            for (int i = 0; i < 200 && !settings; ++i) {
                Sleep(50);
                settings = FindMain(process.dwProcessId, L"TForm2");
            }
            Sleep(1000);
            if (!settings || !SaveBmp(settings, argv[4 + tab]))
                status = 1;
            if (settings) {
                PostMessageW(settings, WM_CLOSE, 0, 0);
                for (int i = 0; i < 100 && IsWindowVisible(settings); ++i)
                    Sleep(50);
            }
            Sleep(300);
        }
        PostMessageW(main, WM_CLOSE, 0, 0);
    }
    WaitForSingleObject(process.hProcess, 10000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return status;
}
