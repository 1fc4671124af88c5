#include "conversion/win/KeptBackgrounds.h"

#include <windows.h>
#include <zlib.h>

#include "conversion/StockPackage.h"
#include "conversion/win/ConversionView.h"
#include "core/AppError.h"
#include "core/win/FileIo.h"
#include "core/win/Paths.h"

namespace {

bool IsExistingFolder(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(FileSystemPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Anything of that name, a folder too: the program never puts a package of
// its own in its place.
bool IsTaken(const std::wstring& path)
{
    return GetFileAttributesW(FileSystemPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

std::wstring StockPackagePath() { return ProgramFolder() + L"cs16img.ipk"; }

std::wstring PreviousPackagePath() { return ProgramFolder() + L"Velmora-previous.ipk"; }

bool HasPreviousBackground() { return IsExistingFile(PreviousPackagePath()); }

TileFiles ReadBackgroundTiles(const std::wstring& folder)
{
    TileFiles tiles;
    for (int i = 0; i < kTileCount; ++i) {
        const std::wstring path = folder + TileNames[i] + L".tga";
        std::vector<std::uint8_t> bytes;
        switch (const DWORD code = ReadSharedFile(path, kMaxStockTileSize, bytes)) {
        case ERROR_SUCCESS:
            if (!bytes.empty())
                tiles[i] = std::move(bytes);
            break;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            break;
        default:
            throw AppError(CannotOpenFileMessage(path, code));
        }
    }
    return tiles;
}

void KeepBackground(const std::wstring& folder, ConversionView& view)
{
    if (!IsExistingFolder(folder))
        return;
    const TileFiles tiles = ReadBackgroundTiles(folder);
    const std::wstring stock = StockPackagePath();
    if (HoldsEveryTile(tiles) && !IsTaken(stock)) {
        // Byte for byte what MakeStockPackage makes of the same tiles.
        WriteFileOrThrow(stock, PackTileFiles(tiles, Z_BEST_COMPRESSION), WriteWording::CannotCreateOrInOutError,
                         Existing::Keep);
        view.StockBackgroundKept();
    }
    // Kept at every change, so it is packed for speed rather than size.
    WriteFileOrThrow(PreviousPackagePath(), PackTileFiles(tiles, Z_BEST_SPEED),
                     WriteWording::CannotCreateOrInOutError);
}
