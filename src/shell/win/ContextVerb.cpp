#include "shell/win/ContextVerb.h"

#include "core/AppError.h"
#include "core/win/Paths.h"
#include "shell/RegistryPath.h"
#include "shell/win/Registry.h"

namespace {

const wchar_t* const PictureExtensions[] = {L".bmp", L".jpg", L".jpeg"};
const wchar_t kVerbText[] = L"Сделать фоновой картинкой CS";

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
    for (const wchar_t* extension : PictureExtensions)
        if (!Registry(HKEY_CURRENT_USER).KeyExists(UserVerbKeyPath(extension)))
            return false;
    return true;
}

void RegisterContextVerb()
{
    const std::wstring commandLine = L"\"" + ProgramPath() + L"\" \"/setbg\" \"%1\"";
    for (const wchar_t* extension : PictureExtensions) {
        RemoveLegacyVerb(extension);
        Registry registry(HKEY_CURRENT_USER);
        registry.OpenKey(UserVerbKeyPath(extension));
        registry.WriteDefaultString(kVerbText);
        registry.OpenKey(L"command");
        registry.WriteDefaultString(commandLine);
        registry.CloseKey();
    }
}

void RemoveContextVerb()
{
    for (const wchar_t* extension : PictureExtensions) {
        Registry(HKEY_CURRENT_USER).DeleteKey(UserVerbKeyPath(extension));
        RemoveLegacyVerb(extension);
    }
}
