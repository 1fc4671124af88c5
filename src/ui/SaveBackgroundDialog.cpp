/*
 * Runs the system's save dialog and turns the chosen filter and name into a path, a format and an
 * HD flag. The filter string and the `shown` list are built in one pass, so the index the dialog
 * returns leads back to the right table entry.
 */
#include "ui/SaveBackgroundDialog.h"

#include <commdlg.h>

#include <vector>

#include "text/Texts.h"

namespace {

// The filters in the dialog's order; the HD ones only with an HD background.
struct PictureFilter {
    TextId caption;
    const wchar_t* extension;
    PictureFormat format;
    bool hd;
};
const PictureFilter kFilters[] = {
    {TextId::SavePngFilter, L"png", PictureFormat::Png, false},
    {TextId::SaveBmpFilter, L"bmp", PictureFormat::Bmp, false},
    {TextId::SaveHdPngFilter, L"png", PictureFormat::Png, true},
    {TextId::SaveHdBmpFilter, L"bmp", PictureFormat::Bmp, true},
};

// Ignores case and wants at least one character before the dot: "a.PNG" ends with "png", a bare
// ".png" does not.
bool EndsWith(const std::wstring& path, const std::wstring& extension)
{
    const std::wstring tail = L"." + extension;
    return path.size() > tail.size() &&
           CompareStringOrdinal(path.c_str() + path.size() - tail.size(), -1, tail.c_str(), -1, TRUE) == CSTR_EQUAL;
}

}  // namespace

std::optional<BackgroundPictureChoice> ChooseBackgroundPicture(HWND owner, bool withHd)
{
    std::vector<const PictureFilter*> shown;
    std::wstring filter;
    for (const PictureFilter& f : kFilters) {
        if (f.hd && !withHd)
            continue;
        shown.push_back(&f);
        filter += Text(f.caption);
        filter += L'\0';
        filter += L"*.";
        filter += f.extension;
        // Each caption and each pattern ends with a NUL; the string's own terminator supplies the
        // extra one that closes the list.
        filter += L'\0';
    }
    std::vector<wchar_t> name(32768, L'\0');
    const std::wstring defaultName = Text(TextId::SaveDefaultName);
    std::copy(defaultName.begin(), defaultName.end(), name.begin());
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = name.data();
    ofn.nMaxFile = static_cast<DWORD>(name.size());
    ofn.lpstrDefExt = L"png";
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_EXPLORER;
    if (!GetSaveFileNameW(&ofn))
        return std::nullopt;
    // The dialog counts filters from 1, so 2 means shown[1]; an index outside the list falls back
    // to the first filter.
    const std::size_t index = ofn.nFilterIndex >= 1 && ofn.nFilterIndex <= shown.size() ? ofn.nFilterIndex - 1 : 0;
    const PictureFilter& chosen = *shown[index];
    BackgroundPictureChoice choice{name.data(), chosen.format, chosen.hd};
    // The default extension is the first filter's; the file gets the one of
    // the format it is written in.
    if (!EndsWith(choice.path, chosen.extension)) {
        // With BMP chosen, "sky.png" loses its four last characters and becomes "sky.bmp", while
        // "sky.jpg" keeps its ending and becomes "sky.jpg.bmp".
        if (EndsWith(choice.path, L"png") && chosen.format == PictureFormat::Bmp)
            choice.path.resize(choice.path.size() - 4);
        choice.path += L".";
        choice.path += chosen.extension;
    }
    return choice;
}
