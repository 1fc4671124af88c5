#pragma once
#include <windows.h>

#include <utility>

// Owners for the handles the program acquires; each is released within the
// operation that needs it, on its error paths too.
template <typename T, typename Closer, bool MinusOneInvalid = false>
class ScopedHandle {
    static T Invalid() { return MinusOneInvalid ? reinterpret_cast<T>(static_cast<INT_PTR>(-1)) : T(); }

public:
    ScopedHandle() = default;
    explicit ScopedHandle(T h) : h_(h) {}
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;
    ScopedHandle(ScopedHandle&& o) noexcept : h_(std::exchange(o.h_, Invalid())) {}
    ScopedHandle& operator=(ScopedHandle&& o) noexcept { reset(std::exchange(o.h_, Invalid())); return *this; }
    ~ScopedHandle() { reset(); }
    T get() const { return h_; }
    T release() { return std::exchange(h_, Invalid()); }
    void reset(T h = Invalid()) { if (h_ != Invalid() && h_ != T()) Closer()(h_); h_ = h; }
    explicit operator bool() const { return h_ != Invalid() && h_ != T(); }

private:
    T h_ = Invalid();
};

struct CloseHandleFn { void operator()(HANDLE h) const { CloseHandle(h); } };
struct DeleteObjectFn { void operator()(HGDIOBJ h) const { DeleteObject(h); } };
struct DeleteDcFn { void operator()(HDC h) const { DeleteDC(h); } };
struct RegCloseKeyFn { void operator()(HKEY h) const { RegCloseKey(h); } };
struct DestroyIconFn { void operator()(HICON h) const { DestroyIcon(h); } };

using FileHandle = ScopedHandle<HANDLE, CloseHandleFn, true>;
using KernelHandle = ScopedHandle<HANDLE, CloseHandleFn>;
using GdiObject = ScopedHandle<HGDIOBJ, DeleteObjectFn>;
using MemoryDc = ScopedHandle<HDC, DeleteDcFn>;
using RegKey = ScopedHandle<HKEY, RegCloseKeyFn>;
using IconHandle = ScopedHandle<HICON, DestroyIconFn>;

// A window's (or, for null, the screen's) device context for a scope.
class WindowDc {
public:
    explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~WindowDc() { if (dc_) ReleaseDC(window_, dc_); }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    HDC get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }

private:
    HWND window_;
    HDC dc_;
};

// An existing registry key opened with the given rights; empty when it cannot be.
inline RegKey OpenRegKey(HKEY base, const wchar_t* subKey, REGSAM access)
{
    HKEY opened = nullptr;
    return RegKey(RegOpenKeyExW(base, subKey, 0, access, &opened) == ERROR_SUCCESS ? opened : nullptr);
}

// Keeps a GDI object selected into a DC for a scope.
class SelectObjectScope {
public:
    SelectObjectScope(HDC dc, HGDIOBJ obj) : dc_(dc), old_(SelectObject(dc, obj)) {}
    ~SelectObjectScope() { SelectObject(dc_, old_); }
    SelectObjectScope(const SelectObjectScope&) = delete;
    SelectObjectScope& operator=(const SelectObjectScope&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};
