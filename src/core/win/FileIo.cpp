#include "core/win/FileIo.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "core/AppError.h"
#include "core/ExtendedPath.h"
#include "core/win/Handles.h"
#include "core/win/Paths.h"

namespace {

// Another program may hold a tile open for a moment (the game reading it, a
// virus scanner, a backup or sync tool); these errors can pass once it lets go.
// A file held open without delete sharing cannot be replaced, which the
// system reports as access denied.
bool MayPass(DWORD code, bool replacing)
{
    return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION ||
           (replacing && code == ERROR_ACCESS_DENIED);
}

// Tries a step for about a second while it fails with an error that may pass;
// the result is the last system error code, ERROR_SUCCESS when the step worked.
template <typename Step>
DWORD Retried(bool replacing, Step step)
{
    constexpr int kAttempts = 11;
    constexpr DWORD kPauseMs = 100;
    for (int attempt = 1;; ++attempt) {
        const DWORD code = step();
        if (code == ERROR_SUCCESS || attempt == kAttempts || !MayPass(code, replacing))
            return code;
        Sleep(kPauseMs);
    }
}

// Writes every byte; the result is the system error code.
DWORD WriteAll(HANDLE file, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::size_t done = 0;
    while (done < size) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, bytes + done, chunk, &written, nullptr))
            return GetLastError();
        if (written == 0)
            return ERROR_DISK_FULL;
        done += written;
    }
    return ERROR_SUCCESS;
}

// Creates the file afresh and writes it whole with `write`; a file left
// part-written is deleted again.
template <typename Write>
std::optional<WriteFailure> WriteNewFile(const std::wstring& fileSystemPath, Write write)
{
    FileHandle file(CreateFileW(fileSystemPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return WriteFailure{WriteStage::Create, GetLastError()};
    const DWORD code = write(file.get());
    if (code == ERROR_SUCCESS)
        return std::nullopt;
    file.reset();
    DeleteFileW(fileSystemPath.c_str());
    return WriteFailure{WriteStage::Write, code};
}

}  // namespace

std::optional<WriteFailure> WriteFileAtomically(const std::wstring& path, const void* data, std::size_t size,
                                                Existing existing)
{
    StagedWrite write(path, existing);
    if (auto failure = write.Prepare(data, size))
        return failure;
    if (auto failure = write.Flush())
        return failure;
    return write.Commit();
}

StagedWrite::StagedWrite(std::wstring path, Existing existing)
    : target_(FileSystemPath(path)), temp_(target_ + L".new"), existing_(existing)
{
}

StagedWrite::~StagedWrite()
{
    if (!pending_)
        return;
    file_.reset();
    DeleteFileW(temp_.c_str());
}

std::optional<WriteFailure> StagedWrite::Prepare(const void* data, std::size_t size)
{
    // Moving over the old file would pass over a read-only or locked one,
    // which must stay as it is: it is refused exactly where writing it in
    // place would be.
    const DWORD attributes = GetFileAttributesW(target_.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        if (attributes & FILE_ATTRIBUTE_READONLY)
            return WriteFailure{WriteStage::Create, ERROR_ACCESS_DENIED};
        const DWORD code = Retried(false, [&] {
            FileHandle existing(CreateFileW(target_.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
            return existing ? DWORD{ERROR_SUCCESS} : GetLastError();
        });
        if (code != ERROR_SUCCESS)
            return WriteFailure{WriteStage::Create, code};
    }
    // Open until it has been moved into place, where it can be read at once
    // by whoever shares its deletion, as while MoveFileEx moves a file.
    file_.reset(CreateFileW(temp_.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file_)
        return WriteFailure{WriteStage::Create, GetLastError()};
    pending_ = true;
    if (const DWORD code = WriteAll(file_.get(), data, size); code != ERROR_SUCCESS)
        return WriteFailure{WriteStage::Write, code};
    return std::nullopt;
}

// Puts the bytes on the disk, so the file never reaches its final name empty
// or short after a power cut. The file stays open for its move.
std::optional<WriteFailure> StagedWrite::Flush()
{
    const DWORD code = FlushFileBuffers(file_.get()) ? ERROR_SUCCESS : GetLastError();
    if (code != ERROR_SUCCESS) {
        file_.reset();
        return WriteFailure{WriteStage::Write, code};
    }
    return std::nullopt;
}

namespace {

// Moves the open file to `ntPath` (see NtForm), as MoveFileEx would, but
// through its handle: one call to the system where MoveFileEx opens the file
// again by its path. The new name is given in full: Windows takes a bare
// name as one in the file's own folder, Wine as one in the current folder.
DWORD RenameOpenFile(HANDLE file, const std::wstring& ntPath, bool replace)
{
    const std::size_t bytes = ntPath.size() * sizeof(wchar_t);
    std::vector<std::uint8_t> buffer(offsetof(FILE_RENAME_INFO, FileName) + bytes + sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = replace;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(bytes);
    std::memcpy(info->FileName, ntPath.c_str(), bytes);
    return SetFileInformationByHandle(file, FileRenameInfo, info, static_cast<DWORD>(buffer.size()))
               ? DWORD{ERROR_SUCCESS}
               : GetLastError();
}

}  // namespace

std::optional<WriteFailure> StagedWrite::Commit()
{
    const bool replace = existing_ == Existing::Replace;
    const std::wstring ntPath = NtForm(target_);
    DWORD code = Retried(true, [&] {
        if (file_ && !ntPath.empty())
            return RenameOpenFile(file_.get(), ntPath, replace);
        const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
        return MoveFileExW(temp_.c_str(), target_.c_str(), flags) ? DWORD{ERROR_SUCCESS} : GetLastError();
    });
    if (code == ERROR_FILE_EXISTS)
        code = ERROR_ALREADY_EXISTS;
    if (code != ERROR_SUCCESS)
        return WriteFailure{WriteStage::Replace, code};
    file_.reset();
    pending_ = false;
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

std::wstring CannotOpenFileMessage(const std::wstring& path, unsigned long code)
{
    return L"Cannot open file \"" + path + L"\". " + SystemErrorText(code);
}

namespace {

// Fills `bytes` from the file's current position, cutting it to what the file
// held when it ends early; false, with the system's error, on a read failure.
bool ReadToEnd(HANDLE file, std::vector<std::uint8_t>& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD got = 0;
        if (!ReadFile(file, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &got, nullptr))
            return false;
        if (got == 0)
            break;
        done += got;
    }
    bytes.resize(done);
    return true;
}

}  // namespace

unsigned long ReadSharedFile(const std::wstring& path, std::size_t limit, std::vector<std::uint8_t>& bytes)
{
    const std::wstring target = FileSystemPath(path);
    return Retried(false, [&]() -> DWORD {
        FileHandle file(CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
        if (!file)
            return GetLastError();
        LARGE_INTEGER size{};
        if (!GetFileSizeEx(file.get(), &size))
            return GetLastError();
        if (static_cast<unsigned long long>(size.QuadPart) > limit)
            return ERROR_FILE_TOO_LARGE;
        bytes.resize(static_cast<std::size_t>(size.QuadPart));
        return ReadToEnd(file.get(), bytes) ? ERROR_SUCCESS : GetLastError();
    });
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
    FileHandle file(CreateFileW(FileSystemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return std::nullopt;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > 0x7FFFFFFF)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size.QuadPart));
    if (!ReadToEnd(file.get(), bytes))
        return std::nullopt;
    return bytes;
}

MappedFile::MappedFile(HANDLE file)
{
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size) || size.QuadPart <= 0 || static_cast<unsigned long long>(size.QuadPart) > SIZE_MAX)
        return;
    mapping_.reset(CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr));
    if (mapping_)
        view_ = static_cast<const std::uint8_t*>(MapViewOfFile(mapping_.get(), FILE_MAP_READ, 0, 0, 0));
    if (view_)
        size_ = static_cast<std::size_t>(size.QuadPart);
}

MappedFile::~MappedFile()
{
    if (view_)
        UnmapViewOfFile(view_);
}

std::optional<WriteFailure> WriteWholeFile(const std::wstring& path, const void* data, std::size_t size)
{
    return WriteNewFile(FileSystemPath(path), [&](HANDLE file) { return WriteAll(file, data, size); });
}

std::wstring WriteFailureMessage(const std::wstring& path, const WriteFailure& failure, WriteWording wording)
{
    if (wording == WriteWording::InOutError)
        return InOutErrorMessage(failure.code);
    if (failure.stage != WriteStage::Write)
        return CannotCreateFileMessage(path, failure.code);
    if (wording == WriteWording::CannotCreateOrStreamError)
        return L"Stream write error";
    return InOutErrorMessage(failure.code);
}

void WriteFileOrThrow(const std::wstring& path, const std::vector<std::uint8_t>& bytes, WriteWording wording,
                      Existing existing)
{
    ThrowWriteFailure(path, WriteFileAtomically(path, bytes.data(), bytes.size(), existing), wording, existing);
}

void ThrowWriteFailure(const std::wstring& path, const std::optional<WriteFailure>& failure, WriteWording wording,
                       Existing existing)
{
    if (!failure || (existing == Existing::Keep && failure->code == ERROR_ALREADY_EXISTS))
        return;
    throw AppError(WriteFailureMessage(path, *failure, wording));
}

std::wstring NewTemporaryFile(const wchar_t* prefix)
{
    // GetTempFileName takes a folder of at most MAX_PATH - 14 characters and
    // gives a name within MAX_PATH; a longer temporary folder makes no file.
    wchar_t folder[MAX_PATH];
    const DWORD n = GetTempPathW(MAX_PATH, folder);
    if (n == 0 || n >= MAX_PATH - 14)
        return std::wstring();
    wchar_t name[MAX_PATH];
    return GetTempFileNameW(folder, prefix, 0, name) ? std::wstring(name) : std::wstring();
}

ScratchFile::~ScratchFile()
{
    if (path_.empty())
        return;
    const std::wstring path = FileSystemPath(path_);
    if (DeleteFileW(path.c_str()) || GetLastError() != ERROR_ACCESS_DENIED)
        return;
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(path.c_str());
}
