#include "keep/win/Restore.h"

#include <windows.h>

#include "keep/StockPackage.h"
#include "game/TileTable.h"
#include "keep/TilePackage.h"
#include "game/win/ConversionView.h"
#include "keep/win/KeptBackgrounds.h"
#include "core/AppError.h"
#include "game/win/BackgroundLock.h"
#include "core/win/FileIo.h"
#include "core/win/Handles.h"
#include "core/win/Paths.h"
#include "game/win/GameLiblistFile.h"

namespace {

// A tile the background did not hold goes again; a file that stays is an error.
void RemoveTileFile(const std::wstring& path)
{
    if (DeleteFileW(FileSystemPath(path).c_str()))
        return;
    const DWORD code = GetLastError();
    if (code != ERROR_FILE_NOT_FOUND)
        throw AppError(InOutErrorMessage(code));
}

// The game's own HD layout files as they were before the program first wrote
// HD files; nothing when it never did (or the record cannot be read: the
// layout files are then left as they are).
std::optional<BackgroundFiles> GameHdFiles()
{
    const std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFile(GameHdPackagePath());
    StockPackage package;
    if (!bytes || !package.Open(bytes->data(), bytes->size()))
        return std::nullopt;
    return UnpackBackground(package);
}

// A tile is written whole or the old one stays: "Cannot create file ..."
// when it cannot be created or replaced, "Stream write error" part-way.
void WriteRestoredTile(const std::wstring& path, const std::vector<std::uint8_t>& bytes)
{
    WriteFileOrThrow(path, bytes, WriteWording::CannotCreateOrStreamError);
}

}  // namespace

bool RestoreStockBackground(ConversionView& view)
{
    // The package is read where it lies and never loaded as a module, so
    // none of its code can run here.
    const FileHandle file(CreateFileW(FileSystemPath(StockPackagePath()).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    const MappedFile bytes(file.get());
    StockPackage package;
    if (!bytes.Data() || !package.Open(bytes.Data(), bytes.Size()))
        return false;
    const std::wstring folder = BackgroundFolder();
    BackgroundLock lock(folder);
    bool waited = false;
    if (!AcquireBackgroundLock(lock, view, &waited))
        return true;
    const std::optional<BackgroundFiles> gameHd = GameHdFiles();
    KeepBackground(folder, view, HdChange::Restores);
    for (int i = 0; i < kTileCount; ++i) {
        const std::vector<std::uint8_t> tile = InflateStockTile(package.Entry(static_cast<std::uint16_t>(i + 1)));
        WriteRestoredTile(folder + TileNames[i] + L".tga", tile);
    }
    package.Close();
    // The game's own HD layout, or none when it had none; no HD tile of ours.
    PutHdFiles(gameHd ? gameHd->hdFiles : std::vector<HdFile>(), gameHd.has_value(),
               WriteWording::CannotCreateOrStreamError);
    KeepLastBackground(folder);
    if (waited)
        view.RestoreDone();
    return true;
}

namespace {

// Puts back a kept background; with `withSwitch`, the game's HD switch too.
bool PutBackPackage(const std::wstring& packagePath, bool withSwitch, ConversionView& view)
{
    const std::wstring folder = BackgroundFolder();
    BackgroundLock lock(folder);
    bool waited = false;
    if (!AcquireBackgroundLock(lock, view, &waited))
        return true;
    // Read under the lock: another run may be keeping a newer one.
    const std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFile(packagePath);
    StockPackage package;
    if (!bytes || !package.Open(bytes->data(), bytes->size()))
        return false;
    const BackgroundFiles previous = UnpackBackground(package);
    KeepBackground(folder, view, previous.withHd ? HdChange::Restores : HdChange::None);
    for (int i = 0; i < kTileCount; ++i) {
        const std::wstring path = folder + TileNames[i] + L".tga";
        if (previous.tiles[i])
            WriteRestoredTile(path, *previous.tiles[i]);
        else
            RemoveTileFile(path);
    }
    if (previous.withHd)
        PutHdFiles(previous.hdFiles, true, WriteWording::CannotCreateOrStreamError);
    if (withSwitch && previous.gameHdOn && !GameTurnsHdOn())
        SetGameHd(true);
    KeepLastBackground(folder);
    if (waited)
        view.RestoreDone();
    return true;
}

}  // namespace

bool RestorePreviousBackground(ConversionView& view) { return PutBackPackage(PreviousPackagePath(), false, view); }

bool RestoreLastBackground(ConversionView& view) { return PutBackPackage(LastPackagePath(), true, view); }
