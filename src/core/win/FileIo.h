#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/win/Handles.h"

// Where a whole-file write stopped and with which system error code.
enum class WriteStage { Create, Write, Replace };
struct WriteFailure {
    WriteStage stage;
    unsigned long code;
};

// Writes the new content beside the final name, flushes it to the disk and
// moves it into place, so a failure at any point leaves the old file whole and
// no stray file behind. An existing file that is read-only or cannot be opened
// for writing is refused at the Create stage, as writing it in place would be.
// A file that another program holds open is tried again for about a second.
// With Existing::Keep a file that is already there stays as it is and the
// write fails at the Replace stage with ERROR_ALREADY_EXISTS.
enum class Existing { Replace, Keep };
std::optional<WriteFailure> WriteFileAtomically(const std::wstring& path, const void* data, std::size_t size,
                                                Existing existing = Existing::Replace);

// WriteFileAtomically in its three steps, for files written side by side:
// Prepare checks the target as above and writes the new content beside it;
// Flush puts it on the disk (several files' flushes may run on threads of
// their own at once); Commit moves it into place, in whatever order the
// caller needs. Each step's failure is its stage's; a write that is not
// committed leaves no file beside the target.
class StagedWrite {
public:
    StagedWrite(std::wstring path, Existing existing = Existing::Replace);
    ~StagedWrite();
    StagedWrite(const StagedWrite&) = delete;
    StagedWrite& operator=(const StagedWrite&) = delete;
    std::optional<WriteFailure> Prepare(const void* data, std::size_t size);
    std::optional<WriteFailure> Flush();
    std::optional<WriteFailure> Commit();

private:
    std::wstring target_;
    std::wstring temp_;
    Existing existing_;
    FileHandle file_;
    bool pending_ = false;
};

// Reads a whole file that other programs may hold open, trying again for
// about a second while one holds it without sharing. The result is the
// system error code: ERROR_SUCCESS, ERROR_FILE_NOT_FOUND or
// ERROR_PATH_NOT_FOUND when there is no such file, ERROR_FILE_TOO_LARGE for
// a file of more than `limit` bytes.
unsigned long ReadSharedFile(const std::wstring& path, std::size_t limit, std::vector<std::uint8_t>& bytes);

// The system's own text for an error code, without the trailing line break.
std::wstring SystemErrorText(unsigned long code);

// "Cannot create file "<path>". <reason>", the file-creation error.
std::wstring CannotCreateFileMessage(const std::wstring& path, unsigned long code);

// "Cannot open file "<path>". <reason>", the error of a file that is there
// but cannot be read.
std::wstring CannotOpenFileMessage(const std::wstring& path, unsigned long code);

// The input/output error texts: "File access denied", "Disk full", "I/O error <code>"...
std::wstring InOutErrorMessage(unsigned long code);

// Reads a whole file; nullopt when it cannot be opened or read.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::wstring& path);

// A read-only view of a whole open file, read where it lies; empty files and
// files too large for the address space give no view (Data() is null).
class MappedFile {
public:
    explicit MappedFile(HANDLE file);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    const std::uint8_t* Data() const { return view_; }
    std::size_t Size() const { return size_; }

private:
    KernelHandle mapping_;
    const std::uint8_t* view_ = nullptr;
    std::size_t size_ = 0;
};

// Writes a whole file in place (created or emptied first), for a file of the
// program's own that is read again at once or thrown away, so it is not
// made to reach the disk first. A file that cannot be written whole is
// deleted again.
std::optional<WriteFailure> WriteWholeFile(const std::wstring& path, const void* data, std::size_t size);

// How a failed write is worded: each of the program's writes keeps its own
// wording.
enum class WriteWording {
    InOutError,                 // the input/output error text, at every stage
    CannotCreateOrStreamError,  // "Cannot create file ..."; part-way, "Stream write error"
    CannotCreateOrInOutError,   // "Cannot create file ..."; part-way, the input/output error text
};
std::wstring WriteFailureMessage(const std::wstring& path, const WriteFailure& failure, WriteWording wording);

// WriteFileAtomically, throwing AppError worded as `wording` says when it
// fails. With Existing::Keep a file that is already there is no failure: it
// stays as it is.
void WriteFileOrThrow(const std::wstring& path, const std::vector<std::uint8_t>& bytes, WriteWording wording,
                      Existing existing = Existing::Replace);

// The end of WriteFileOrThrow for a write made in steps: throws AppError
// worded as `wording` says for `failure`, unless there is none or it only
// says that a file to be kept (Existing::Keep) is already there.
void ThrowWriteFailure(const std::wstring& path, const std::optional<WriteFailure>& failure, WriteWording wording,
                       Existing existing);

// A new empty file in the user's temporary folder, under a name short enough
// for any file call; empty when none could be made.
std::wstring NewTemporaryFile(const wchar_t* prefix);

// A file of the program's own, deleted with the object however the operation
// ends (read-only or not); a failed deletion is ignored. An empty path names
// no file.
class ScratchFile {
public:
    explicit ScratchFile(std::wstring path) : path_(std::move(path)) {}
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    const std::wstring& Path() const { return path_; }
    explicit operator bool() const { return !path_.empty(); }

private:
    std::wstring path_;
};
