#include "game/win/GameLiblistFile.h"

#include <windows.h>

#include "core/AppError.h"
#include "game/GameLiblist.h"
#include "core/win/FileIo.h"
#include "core/win/Handles.h"
#include "core/win/Paths.h"

namespace {

// liblist.gam is a few hundred bytes; one far beyond is not one to rewrite.
constexpr std::size_t kMaxLiblistSize = 16u << 20;

}  // namespace

std::wstring LiblistPath() { return ProgramFolder() + L"CSTRIKE\\liblist.gam"; }

bool GameTurnsHdOn()
{
    // Read where it lies: the file may be of any size.
    const FileHandle file(CreateFileW(FileSystemPath(LiblistPath()).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    const MappedFile bytes(file.get());
    return LiblistTurnsHdOn(bytes.Data(), bytes.Size());
}

void SetGameHd(bool on)
{
    const std::wstring path = LiblistPath();
    std::vector<std::uint8_t> bytes;
    if (ReadSharedFile(path, kMaxLiblistSize, bytes) != ERROR_SUCCESS)
        throw AppError(L"Unable to write to " + path);
    const std::vector<std::uint8_t> edited = LiblistWithHd(bytes.data(), bytes.size(), on);
    if (edited == bytes)
        return;
    if (WriteFileAtomically(path, edited.data(), edited.size()))
        throw AppError(L"Unable to write to " + path);
}
