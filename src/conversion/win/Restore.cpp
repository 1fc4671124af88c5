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

// The package file as a read-only mapped view. The package is read where it
// lies and never loaded as a module, so none of its code can run here.
class MappedPackage {
public:
    bool Open(const std::wstring& path)
    {
        file_.reset(CreateFileW(FileSystemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file_)
            return false;
        LARGE_INTEGER size{};
        if (!GetFileSizeEx(file_.get(), &size) || size.QuadPart <= 0 ||
            static_cast<unsigned long long>(size.QuadPart) > SIZE_MAX)
            return false;
        mapping_.reset(CreateFileMappingW(file_.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
        if (!mapping_)
            return false;
        view_ = static_cast<const std::uint8_t*>(MapViewOfFile(mapping_.get(), FILE_MAP_READ, 0, 0, 0));
        size_ = static_cast<std::size_t>(size.QuadPart);
        return view_ != nullptr;
    }
    ~MappedPackage()
    {
        if (view_)
            UnmapViewOfFile(view_);
    }
    const std::uint8_t* Data() const { return view_; }
    std::size_t Size() const { return size_; }

private:
    FileHandle file_;
    KernelHandle mapping_;
    const std::uint8_t* view_ = nullptr;
    std::size_t size_ = 0;
};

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
    MappedPackage file;
    StockPackage package;
    if (!file.Open(ProgramFolder() + L"cs16img.ipk") || !package.Open(file.Data(), file.Size()))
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
        view.SetStatus(L"Готово");
    return true;
}
