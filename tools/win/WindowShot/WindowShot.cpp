// Takes screenshots of the program's windows for `make demo` and the guide:
//   WindowShot <Velmora.exe> <main.bmp> [<tab0.bmp> [<tab1.bmp> [<tab2.bmp>]]]
// starts the program, waits for its main window, saves what the screen shows
// of it as a 24-bit BMP, then opens "Настройки" once for each further file on
// the tab of that number (the dialog opens on the tab the configuration file
// names) and saves the dialog, and closes the program again.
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

bool SaveBmp(HWND window, const std::wstring& path)
{
    RECT r;
    GetWindowRect(window, &r);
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
    if (argc < 3 || argc > 6) {
        fputws(L"usage: WindowShot <Velmora.exe> <main.bmp> [<tab0.bmp> [<tab1.bmp> [<tab2.bmp>]]]\n", stderr);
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
        for (int tab = 0; 3 + tab < argc; ++tab) {
            WritePrivateProfileStringW(L"Config", L"Page", std::to_wstring(tab).c_str(), config.c_str());
            // The "Настройки" command of the main window's menu.
            PostMessageW(main, WM_COMMAND, MAKEWPARAM(113, 0), 0);
            HWND settings = nullptr;
            for (int i = 0; i < 200 && !settings; ++i) {
                Sleep(50);
                settings = FindMain(process.dwProcessId, L"TForm2");
            }
            Sleep(1000);
            if (!settings || !SaveBmp(settings, argv[3 + tab]))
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
