#include "ui/InputBox.h"

#include <cstdint>
#include <vector>

#include "ui/Application.h"
#include "ui/control/Window.h"
#include "text/Texts.h"

namespace {

// An in-memory dialog template (DLGTEMPLATE followed by its items), so the
// box needs no resource and takes the system's dialog keyboard handling.
class DialogTemplate {
public:
    DialogTemplate(const std::wstring& caption, DWORD style, short cx, short cy, WORD items)
    {
        Align();
        Put<DWORD>(style);
        Put<DWORD>(0);
        Put<WORD>(items);
        Put<short>(0);
        Put<short>(0);
        Put<short>(cx);
        Put<short>(cy);
        Put<WORD>(0);  // no menu
        Put<WORD>(0);  // standard dialog class
        PutText(caption);
        Put<WORD>(kFormFontPoints);  // DS_SETFONT: point size, then the face
        PutText(kFormFontFace);
    }

    void Add(WORD classAtom, const std::wstring& text, DWORD style, short x, short y, short cx, short cy, WORD id)
    {
        Align();
        Put<DWORD>(style | WS_CHILD | WS_VISIBLE);
        Put<DWORD>(0);
        Put<short>(x);
        Put<short>(y);
        Put<short>(cx);
        Put<short>(cy);
        Put<WORD>(id);
        Put<WORD>(0xFFFF);
        Put<WORD>(classAtom);
        PutText(text);
        Put<WORD>(0);  // no creation data
    }

    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

private:
    template <typename T>
    void Put(T value)
    {
        static_assert(sizeof(T) == 2 || sizeof(T) == 4);
        if constexpr (sizeof(T) == 2) {
            words_.push_back(static_cast<WORD>(value));
        } else {
            const auto v = static_cast<std::uint32_t>(value);
            words_.push_back(static_cast<WORD>(v & 0xFFFF));
            words_.push_back(static_cast<WORD>(v >> 16));
        }
    }
    void PutText(const std::wstring& text)
    {
        for (wchar_t c : text)
            words_.push_back(static_cast<WORD>(c));
        words_.push_back(0);
    }
    void Align()
    {
        if (words_.size() % 2)
            words_.push_back(0);
    }

    // WORD-sized storage; a vector of WORDs is aligned enough for DWORD fields
    // once the offsets are kept even.
    std::vector<WORD> words_;
};

constexpr WORD kButtonAtom = 0x0080;
constexpr WORD kEditAtom = 0x0081;
constexpr WORD kStaticAtom = 0x0082;

struct BoxState {
    const std::wstring* initial;
    int maxLength;
    std::wstring result;
};

INT_PTR CALLBACK BoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* state = reinterpret_cast<BoxState*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        state = reinterpret_cast<BoxState*>(lParam);
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        HWND edit = GetDlgItem(dialog, kInputBoxEditId);
        SendMessageW(edit, EM_LIMITTEXT, static_cast<WPARAM>(state->maxLength), 0);
        SetWindowTextW(edit, state->initial->c_str());
        SendMessageW(edit, EM_SETSEL, 0, -1);
        SetFocus(edit);
        return FALSE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            state->result = control::Window(GetDlgItem(dialog, kInputBoxEditId)).Text();
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    default:
        break;
    }
    return FALSE;
}

}  // namespace

std::wstring InputBox(HWND owner, const std::wstring& caption, const std::wstring& prompt,
                      const std::wstring& initial, int maxLength)
{
    DialogTemplate box(caption, DS_SETFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                       180, 62, 4);
    box.Add(kStaticAtom, prompt, SS_LEFT | SS_NOPREFIX, 6, 6, 168, 9, kInputBoxPromptId);
    box.Add(kEditAtom, L"", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 6, 18, 168, 12, kInputBoxEditId);
    box.Add(kButtonAtom, Text(TextId::OkButton), BS_DEFPUSHBUTTON | WS_TABSTOP, 46, 40, 50, 14, IDOK);
    box.Add(kButtonAtom, Text(TextId::CancelButton), BS_PUSHBUTTON | WS_TABSTOP, 102, 40, 50, 14, IDCANCEL);
    BoxState state{&initial, maxLength, {}};
    if (DialogBoxIndirectParamW(GetModuleHandleW(nullptr), box.Get(), owner, BoxProc,
                                reinterpret_cast<LPARAM>(&state)) != IDOK)
        return {};
    return state.result;
}
