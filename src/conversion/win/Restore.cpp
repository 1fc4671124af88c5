#include "conversion/win/Restore.h"

#include <windows.h>

#include "conversion/StockPackage.h"
#include "conversion/TileTable.h"
#include "core/AppError.h"
#include "conversion/win/ConvertPicture.h"
#include "core/win/BackgroundLock.h"
#include "core/win/FileIo.h"
#include "core/win/Handles.h"
#include "core/win/Paths.h"

namespace {

// Writes a whole tile, or leaves the old one in place when anything fails.
void WriteTile(const std::wstring& path, const std::vector<std::uint8_t>& bytes)
{
    const auto failure = WriteFileAtomically(path, bytes.data(), bytes.size());
    if (!failure)
        return;
    if (failure->stage == WriteStage::Write)
        throw AppError(L"Stream write error");
    throw AppError(CannotCreateFileMessage(path, failure->code));
}

}  // namespace

bool RestoreStockBackground(ConversionView& view)
{
    // The package is read where it lies and never loaded as a module, so
    // none of its code can run here.
    const FileHandle file(CreateFileW(FileSystemPath(ProgramFolder() + L"cs16img.ipk").c_str(), GENERIC_READ,
                                      FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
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
    for (int i = 0; i < kTileCount; ++i) {
        const std::vector<std::uint8_t> tile = InflateStockTile(package.Entry(static_cast<std::uint16_t>(i + 1)));
        WriteTile(folder + TileNames[i] + L".tga", tile);
    }
    package.Close();
    if (waited)
        view.RestoreDone();
    return true;
}
