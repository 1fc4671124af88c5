#include "core/win/FileIo.h"

#include <windows.h>

#include <algorithm>

#include "core/win/Handles.h"

std::optional<WriteFailure> WriteFileAtomically(const std::wstring& path, const void* data, std::size_t size)
{
    // Moving over the old file would pass over a read-only or locked one,
    // which must stay as it is: it is refused exactly where writing it in
    // place would be.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        if (attributes & FILE_ATTRIBUTE_READONLY)
            return WriteFailure{WriteStage::Create, ERROR_ACCESS_DENIED};
        FileHandle existing(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!existing)
            return WriteFailure{WriteStage::Create, GetLastError()};
    }
    const std::wstring temp = path + L".new";
    {
        FileHandle file(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file)
            return WriteFailure{WriteStage::Create, GetLastError()};
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        std::size_t done = 0;
        while (done < size) {
            DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
            DWORD written = 0;
            if (!WriteFile(file.get(), bytes + done, chunk, &written, nullptr) || written == 0) {
                DWORD code = GetLastError();
                if (written == 0 && code == ERROR_SUCCESS)
                    code = ERROR_DISK_FULL;
                file.reset();
                DeleteFileW(temp.c_str());
                return WriteFailure{WriteStage::Write, code};
            }
            done += written;
        }
    }
    if (!MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DWORD code = GetLastError();
        DeleteFileW(temp.c_str());
        return WriteFailure{WriteStage::Replace, code};
    }
    return std::nullopt;
}

std::wstring SystemErrorText(unsigned long code)
{
    wchar_t* buffer = nullptr;
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                 FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK,
                             nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = n && buffer ? std::wstring(buffer, n) : std::wstring();
    if (buffer)
        LocalFree(buffer);
    while (!text.empty() && (text.back() == L' ' || text.back() == L'\r' || text.back() == L'\n'))
        text.pop_back();
    if (text.empty())
        text = L"System error.  Code: " + std::to_wstring(code) + L".";
    return text;
}

std::wstring CannotCreateFileMessage(const std::wstring& path, unsigned long code)
{
    return L"Cannot create file \"" + path + L"\". " + SystemErrorText(code);
}

std::wstring InOutErrorMessage(unsigned long code)
{
    switch (code) {
    case ERROR_FILE_NOT_FOUND: return L"File not found";
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME: return L"Invalid filename";
    case ERROR_TOO_MANY_OPEN_FILES: return L"Too many open files";
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return L"File access denied";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return L"Disk full";
    default: return L"I/O error " + std::to_wstring(code);
    }
}

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::wstring& path)
{
    FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return std::nullopt;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > 0x7FFFFFFF)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size.QuadPart));
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD got = 0;
        if (!ReadFile(file.get(), bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &got, nullptr))
            return std::nullopt;
        if (got == 0)
            break;
        done += got;
    }
    bytes.resize(done);
    return bytes;
}
