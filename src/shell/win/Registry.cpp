#include "shell/win/Registry.h"

#include <vector>

#include "core/AppError.h"
#include "shell/RegistryPath.h"

bool ReadStringValue(HKEY key, const std::wstring& name, std::wstring& text)
{
    text.clear();
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return false;
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        throw AppError(L"Invalid data type for '" + name + L"'");
    // Room for a terminating zero the stored data may lack; the loop covers a
    // value that grows between the two queries.
    std::vector<wchar_t> buffer;
    LSTATUS status;
    do {
        buffer.assign(size / sizeof(wchar_t) + 2, L'\0');
        size = static_cast<DWORD>((buffer.size() - 1) * sizeof(wchar_t));
        status = RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size);
    } while (status == ERROR_MORE_DATA);
    if (status != ERROR_SUCCESS)
        return false;
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        throw AppError(L"Invalid data type for '" + name + L"'");
    text = buffer.data();
    return true;
}

bool Registry::OpenKey(const std::wstring& path)
{
    const RegistryPath resolved = ResolveRegistryPath(path, static_cast<bool>(current_));
    HKEY opened = nullptr;
    const LSTATUS status = RegCreateKeyExW(Base(resolved.fromRoot), resolved.subKey.c_str(), 0, nullptr,
                                           REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &opened, nullptr);
    current_.reset(status == ERROR_SUCCESS ? opened : nullptr);
    return static_cast<bool>(current_);
}

bool Registry::OpenKeyReadOnly(const std::wstring& path)
{
    const RegistryPath resolved = ResolveRegistryPath(path, static_cast<bool>(current_));
    current_ = OpenRegKey(Base(resolved.fromRoot), resolved.subKey.c_str(), KEY_QUERY_VALUE);
    return static_cast<bool>(current_);
}

std::wstring Registry::ReadDefaultString() const
{
    std::wstring text;
    if (current_)
        ReadStringValue(current_.get(), L"", text);
    return text;
}

void Registry::WriteDefaultString(const std::wstring& data)
{
    const DWORD size = static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t));
    if (!current_ ||
        RegSetValueExW(current_.get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()), size) !=
            ERROR_SUCCESS)
        throw AppError(L"Failed to set data for ''");
}

bool Registry::KeyExists(const std::wstring& path) const
{
    const RegistryPath resolved = ResolveRegistryPath(path, static_cast<bool>(current_));
    return static_cast<bool>(OpenRegKey(Base(resolved.fromRoot), resolved.subKey.c_str(),
                                        STANDARD_RIGHTS_READ | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS));
}

namespace {

bool DeleteTree(HKEY base, const std::wstring& subKey)
{
    if (const RegKey key = OpenRegKey(base, subKey.c_str(), KEY_ALL_ACCESS)) {
        DWORD count = 0;
        DWORD longest = 0;
        if (RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, &count, &longest, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr) == ERROR_SUCCESS) {
            std::vector<wchar_t> name(longest + 1);
            for (DWORD i = count; i-- > 0;) {
                DWORD length = static_cast<DWORD>(name.size());
                if (RegEnumKeyExW(key.get(), i, name.data(), &length, nullptr, nullptr, nullptr, nullptr) ==
                    ERROR_SUCCESS)
                    DeleteTree(key.get(), std::wstring(name.data(), length));
            }
        }
    }
    // An empty path names the base key itself, which is never deleted.
    return !subKey.empty() && RegDeleteKeyW(base, subKey.c_str()) == ERROR_SUCCESS;
}

}  // namespace

bool Registry::DeleteKey(const std::wstring& path)
{
    const RegistryPath resolved = ResolveRegistryPath(path, static_cast<bool>(current_));
    return DeleteTree(Base(resolved.fromRoot), resolved.subKey);
}
