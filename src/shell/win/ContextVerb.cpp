#include "shell/win/ContextVerb.h"

#include "core/win/Paths.h"
#include "shell/RegistryPath.h"
#include "shell/win/Registry.h"

namespace {

const wchar_t* const PictureExtensions[] = {L".bmp", L".jpg", L".jpeg"};
const wchar_t kVerbText[] = L"Сделать фоновой картинкой CS";

// The extension's default value; the key is created, empty, when missing.
std::wstring FileTypeOf(const std::wstring& extension)
{
    Registry registry(HKEY_CLASSES_ROOT);
    registry.OpenKey(extension + L"\\");
    std::wstring fileType = registry.ReadDefaultString();
    registry.CloseKey();
    return fileType;
}

}  // namespace

bool IsContextVerbRegistered()
{
    bool registered = true;
    for (const wchar_t* extension : PictureExtensions) {
        const std::wstring fileType = FileTypeOf(extension);
        if (registered)
            registered = Registry(HKEY_CLASSES_ROOT).KeyExists(VerbKeyPath(fileType));
    }
    return registered;
}

void RegisterContextVerb()
{
    const std::wstring commandLine = L"\"" + ProgramPath() + L"\" \"/setbg\" \"%1\"";
    for (const wchar_t* extension : PictureExtensions) {
        const std::wstring fileType = FileTypeOf(extension);
        Registry registry(HKEY_CLASSES_ROOT);
        registry.OpenKey(VerbKeyPath(fileType));
        registry.WriteDefaultString(kVerbText);
        registry.OpenKey(L"command");
        registry.WriteDefaultString(commandLine);
        registry.CloseKey();
    }
}

void RemoveContextVerb()
{
    for (const wchar_t* extension : PictureExtensions) {
        const std::wstring fileType = FileTypeOf(extension);
        Registry(HKEY_CLASSES_ROOT).DeleteKey(VerbKeyPath(fileType));
    }
}
