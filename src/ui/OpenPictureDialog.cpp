#include "ui/OpenPictureDialog.h"

#include <commdlg.h>
#include <dlgs.h>

#include <vector>

#include "decode/PictureKind.h"
#include "game/TileTable.h"
#include "canvas/Framing.h"
#include "decode/win/DibCanvas.h"
#include "game/win/HdBackground.h"
#include "tiles/win/PreviewPicture.h"
#include "canvas/win/PictureLoader.h"
#include "core/FileAttributes.h"
#include "settings/Settings.h"
#include "core/win/Handles.h"
#include "core/win/Paths.h"
#include "text/Texts.h"

namespace {

std::wstring lastChosen;

// The preview: the picture as the game will show it with the settings, drawn
// by the conversion's road at the pane's size, the 800x600 background above
// and, with the HD background on, the HD one below it.
struct Preview {
    std::optional<PreviewPicture> picture;
    std::wstring shownPath;
};

std::wstring SelectedPath(HWND hook)
{
    wchar_t path[MAX_PATH * 4] = {};
    LRESULT n = SendMessageW(GetParent(hook), CDM_GETFILEPATH, ARRAYSIZE(path), reinterpret_cast<LPARAM>(path));
    return n > 0 ? std::wstring(path) : std::wstring();
}

// A file whose data lives in the cloud has no preview: reading it would
// download it just because the user passed it in the list.
bool CanPreview(const std::wstring& path)
{
    const DWORD attributes = path.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(FileSystemPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           !IsDataElsewhere(attributes);
}

void UpdatePreview(HWND hook, Preview& preview)
{
    const std::wstring path = SelectedPath(hook);
    if (path == preview.shownPath)
        return;
    preview.shownPath = path;
    preview.picture.reset();
    if (CanPreview(path)) {
        try {
            preview.picture = PreviewPicture::Load(path, Settings, HdCanvasFor(Settings));
        } catch (...) {
            // A picture the loaders cannot read simply has no preview.
        }
    }
    InvalidateRect(GetDlgItem(hook, IDC_PICTUREPREVIEW), nullptr, TRUE);
}

// One canvas of `full` proportions in the middle of `room`.
void DrawView(HDC dc, const RECT& room, const Preview& preview, CanvasSize full, bool hd)
{
    const FitPlace place = FitWithin(full.width, full.height, room.right - room.left, room.bottom - room.top);
    const RECT frame{room.left + place.left, room.top + place.top, room.left + place.left + place.width,
                     room.top + place.top + place.height};
    if (preview.picture && place.width > 2 && place.height > 2) {
        try {
            const Image view =
                preview.picture->Render(Settings, {place.width - 2, place.height - 2}, hd, full);
            const BITMAPINFO info = TopDownBitmapInfo(view.width, view.height);
            SetDIBitsToDevice(dc, frame.left + 1, frame.top + 1, view.width, view.height, 0, 0, 0, view.height,
                              view.pixels.data(), &info, DIB_RGB_COLORS);
        } catch (...) {
            FillRect(dc, &frame, GetSysColorBrush(COLOR_WINDOW));
        }
    } else {
        FillRect(dc, &frame, GetSysColorBrush(COLOR_WINDOW));
    }
    FrameRect(dc, &frame, GetSysColorBrush(COLOR_BTNSHADOW));
}

void DrawPreview(const DRAWITEMSTRUCT& item, const Preview& preview)
{
    const RECT& r = item.rcItem;
    FillRect(item.hDC, &r, GetSysColorBrush(COLOR_BTNFACE));
    const std::optional<CanvasSize> hd = HdCanvasFor(Settings);
    if (!hd) {
        DrawView(item.hDC, r, preview, {kCanvasWidth, kCanvasHeight}, false);
        return;
    }
    const int gap = 4;
    const int middle = r.top + (r.bottom - r.top - gap) / 2;
    DrawView(item.hDC, RECT{r.left, r.top, r.right, middle}, preview, {kCanvasWidth, kCanvasHeight}, false);
    DrawView(item.hDC, RECT{r.left, middle + gap, r.right, r.bottom}, preview, *hd, true);
}

// Keeps the pane at the right edge and as tall as the file list area when the
// dialog is resized.
void PlacePreview(HWND hook)
{
    HWND pane = GetDlgItem(hook, IDC_PICTUREPREVIEW);
    RECT client, placeholder;
    GetClientRect(hook, &client);
    GetWindowRect(GetDlgItem(hook, stc32), &placeholder);
    MapWindowPoints(nullptr, hook, reinterpret_cast<POINT*>(&placeholder), 2);
    RECT pane_rect;
    GetWindowRect(pane, &pane_rect);
    MapWindowPoints(nullptr, hook, reinterpret_cast<POINT*>(&pane_rect), 2);
    const int width = pane_rect.right - pane_rect.left;
    const int margin = MulDiv(8, HIWORD(GetDialogBaseUnits()), 8);
    const int left = client.right - width - margin;
    const int height = std::max<int>(width * 3 / 4, placeholder.bottom - pane_rect.top - margin);
    SetWindowPos(pane, nullptr, left, pane_rect.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

UINT_PTR CALLBACK PreviewHook(HWND hook, UINT message, WPARAM, LPARAM lParam)
{
    auto* preview = reinterpret_cast<Preview*>(GetWindowLongPtrW(hook, GWLP_USERDATA));
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrW(hook, GWLP_USERDATA, static_cast<LONG_PTR>(reinterpret_cast<OPENFILENAMEW*>(lParam)->lCustData));
        return TRUE;
    case WM_NOTIFY: {
        const auto* notify = reinterpret_cast<const OFNOTIFYW*>(lParam);
        if (preview && (notify->hdr.code == CDN_SELCHANGE || notify->hdr.code == CDN_FOLDERCHANGE ||
                        notify->hdr.code == CDN_INITDONE))
            UpdatePreview(hook, *preview);
        if (notify->hdr.code == CDN_INITDONE)
            PlacePreview(hook);
        return 0;
    }
    case WM_SIZE:
        PlacePreview(hook);
        InvalidateRect(GetDlgItem(hook, IDC_PICTUREPREVIEW), nullptr, TRUE);
        return 0;
    case WM_DRAWITEM:
        if (preview && reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->CtlID == IDC_PICTUREPREVIEW) {
            DrawPreview(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), *preview);
            return TRUE;
        }
        return 0;
    default:
        return 0;
    }
}

}  // namespace

std::optional<std::wstring> ChoosePicture(HWND owner)
{
    std::vector<wchar_t> file(32768, L'\0');
    lastChosen.copy(file.data(), std::min(lastChosen.size(), file.size() - 1));
    Preview preview;
    std::wstring patterns;
    for (const std::wstring& extension : OfferedExtensions(kInOpenDialog))
        patterns += (patterns.empty() ? L"*." : L";*.") + extension;
    // Name and patterns, each ended by a NUL, and one more after the last
    // pair; the last entry lists every file, as Windows' own dialogs do.
    const std::wstring nul(1, L'\0');
    const std::wstring filter =
        Text(TextId::OpenDialogFilter) + nul + patterns + nul + Text(TextId::AllFilesFilter) + nul + L"*.*" + nul;
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = owner;
    ofn.hInstance = GetModuleHandleW(nullptr);
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE;
    ofn.lpTemplateName = MAKEINTRESOURCEW(IDD_OPENPICTURE);
    ofn.lpfnHook = PreviewHook;
    ofn.lCustData = reinterpret_cast<LPARAM>(&preview);
    if (!GetOpenFileNameW(&ofn))
        return std::nullopt;
    lastChosen = file.data();
    return lastChosen;
}
