#include "shell/win/ContextVerb.h"

#include <string>
#include <vector>

#include "decode/PictureKind.h"
#include "core/AppError.h"
#include "core/win/Paths.h"
#include "shell/RegistryPath.h"
#include "shell/win/Registry.h"
#include "text/Texts.h"

namespace {

// The extensions the verb covers, with their dot.
std::vector<std::wstring> VerbExtensions()
{
    std::vector<std::wstring> extensions = OfferedExtensions(kInExplorerVerb);
    for (std::wstring& extension : extensions)
        extension.insert(0, 1, L'.');
    return extensions;
}

// Every version put the verb on these. Whether the verb is registered is read
// from them alone, so a verb left by a version that knew no other kinds shows
// as registered, and the settings dialog's showing registers it again, for
// every kind.
const wchar_t* const kEveryVersionsExtensions[] = {L".bmp", L".jpg", L".jpeg"};

// Earlier versions wrote the verb through HKEY_CLASSES_ROOT below the
// extension's file type, where it may now run an old command line. It goes
// where this user may delete it; elsewhere the deletion fails silently. A
// default value that is not text never got such a verb: those versions
// stopped at it.
void RemoveLegacyVerb(const std::wstring& extension)
{
    Registry classes(HKEY_CLASSES_ROOT);
    std::wstring fileType;
    if (classes.OpenKeyReadOnly(extension)) {
        try {
            fileType = classes.ReadDefaultString();
        } catch (const AppError&) {
            return;
        }
    }
    classes.CloseKey();
    classes.DeleteKey(LegacyVerbKeyPath(fileType));
}

}  // namespace

bool IsContextVerbRegistered()
{
    for (const wchar_t* extension : kEveryVersionsExtensions)
        if (!Registry(HKEY_CURRENT_USER).KeyExists(UserVerbKeyPath(extension)))
            return false;
    return true;
}

void RegisterContextVerb()
{
    const std::wstring commandLine = L"\"" + ProgramPath() + L"\" \"/setbg\" \"%1\"";
    for (const std::wstring& extension : VerbExtensions()) {
        RemoveLegacyVerb(extension);
        Registry registry(HKEY_CURRENT_USER);
        registry.OpenKey(UserVerbKeyPath(extension));
        registry.WriteDefaultString(Text(TextId::ContextVerbCaption));
        registry.OpenKey(L"command");
        registry.WriteDefaultString(commandLine);
        registry.CloseKey();
    }
}

void RemoveContextVerb()
{
    for (const std::wstring& extension : VerbExtensions()) {
        Registry(HKEY_CURRENT_USER).DeleteKey(UserVerbKeyPath(extension));
        RemoveLegacyVerb(extension);
    }
}
