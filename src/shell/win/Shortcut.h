#pragma once
#include <string>

// <Desktop folder>\CS Velmora.lnk, the desktop folder read from the user's
// Shell Folders key each time, or the shell's own desktop folder when the
// value is missing or empty.
std::wstring DesktopShortcutPath();
bool IsDesktopShortcutPresent();
void CreateShellLink(const std::wstring& target, const std::wstring& linkPath,
                     const std::wstring& description, const std::wstring& arguments);
void PlaceDesktopShortcut();
void RemoveDesktopShortcut();
