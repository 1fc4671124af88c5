#pragma once

// Resource identifiers of the preview pane added to the system's open dialog.
#define IDD_OPENPICTURE 200
#define IDC_PICTUREPREVIEW 201

#ifndef RC_INVOKED
#include <windows.h>

#include <optional>
#include <string>

// The open-picture dialog: filter "Рисунки" with the extensions that
// kPictureKinds (decode/PictureKind.h) offers it, a preview of the
// selected picture beside the file list, resizable, no read-only box, and
// typed names taken without an existence check. From the second use on it opens with the name chosen last.
// Nothing when the user cancels.
std::optional<std::wstring> ChoosePicture(HWND owner);
#endif
