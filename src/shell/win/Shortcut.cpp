// Placeholder until the shell integration lands.
#include "shell/win/Shortcut.h"

std::wstring DesktopShortcutPath() { return L"\\CS Velmora.lnk"; }
bool IsDesktopShortcutPresent() { return false; }
void CreateShellLink(const std::wstring&, const std::wstring&, const std::wstring&, const std::wstring&) {}
void PlaceDesktopShortcut() {}
void RemoveDesktopShortcut() {}
