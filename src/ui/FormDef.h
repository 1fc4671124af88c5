#pragma once
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "text/Texts.h"

// A caption of a form's definition: a text of the program's tables, shown in
// the current language, or a fixed text ("X", "-").
class Caption {
public:
    constexpr Caption(std::nullptr_t = nullptr) {}
    constexpr Caption(const wchar_t* fixed) : fixed_(fixed) {}
    constexpr Caption(TextId id) : id_(id), translated_(true) {}
    operator const wchar_t*() const { return translated_ ? Text(id_) : fixed_; }
    bool Translated() const { return translated_; }

private:
    const wchar_t* fixed_ = nullptr;
    TextId id_{};
    bool translated_ = false;
};

// One control of a form, as the form definition lists it. Places are in
// pixels at 96 DPI within the parent (the form itself when parent is null).
struct ControlDef {
    const wchar_t* name;
    const wchar_t* className;
    Caption caption;
    int left, top, width, height;
    DWORD style;
    int id;
    const wchar_t* parent = nullptr;
    DWORD exStyle = 0;
};

// The live controls of a form, found by name without regard to case.
class FormControls {
public:
    void Create(HWND form, const ControlDef* defs, std::size_t count, HFONT font);
    // Shows the captions of the tables in the current language; labels of
    // no width of their own size themselves to the new text.
    void ShowLanguage(const ControlDef* defs, std::size_t count) const;
    HWND Find(const std::wstring& name) const;
    const std::vector<std::pair<std::wstring, HWND>>& All() const { return controls_; }

private:
    std::vector<std::pair<std::wstring, HWND>> controls_;
};

// The window procedure of a form class: the form object arrives as the
// creation parameter, learns its handle and gets every message from then on
// through its Handle(message, wParam, lParam).
template <typename Form>
LRESULT CALLBACK FormWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* form = static_cast<Form*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        form->handle_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<Form*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!form)
        return DefWindowProcW(window, message, wParam, lParam);
    return form->Handle(message, wParam, lParam);
}

// Registers a form's window class: button-face background, arrow cursor and,
// when given, the application icon.
void RegisterFormClass(const wchar_t* className, WNDPROC proc, HICON icon = nullptr, HICON smallIcon = nullptr);

// Sizes a label to its text in the forms' font, as an auto-sized label is.
void SizeLabelToText(HWND label);

// Resizes and centres a top-level window so its client area is the given
// size at 96 DPI, scaled to the screen.
void PlaceCentred(HWND window, int clientWidth, int clientHeight);
