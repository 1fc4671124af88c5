#include "shell/win/ContextVerb.h"

#include <cstddef>

#include "core/AppError.h"
#include "core/win/Paths.h"
#include "shell/RegistryPath.h"
#include "shell/win/Registry.h"

namespace {

const wchar_t* const PictureExtensions[] = {L".bmp", L".jpg", L".jpeg", L".png", L".gif", L".tif", L".tiff", L".webp"};
// Every version put the verb on these first three. Whether the verb is
// registered is read from them alone, so a verb left by a version that knew no
// other kinds shows as registered, and the settings dialog's showing registers
// it again, for every kind.
constexpr std::size_t kEveryVersionsExtensions = 3;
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
    for (std::size_t i = 0; i < kEveryVersionsExtensions; ++i)
        if (!Registry(HKEY_CURRENT_USER).KeyExists(UserVerbKeyPath(PictureExtensions[i])))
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
