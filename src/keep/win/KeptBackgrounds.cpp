/*
 * Keeps the game's background in package files in the program folder and puts HD files back into
 * the game's resource folder. PackKeptBackground builds up to three packages in memory,
 * StagedPackages prepares them as staged writes, and its Commit puts them in place in order.
 * KeepBackground does all this in one call, while PackingAhead does the packing and staging on its
 * own thread and leaves the commit to its caller. KeepLastBackground writes a separate package
 * directly, and StockBackOverLast later checks the tiles in the folder against it and the stock
 * package.
 */
#include "keep/win/KeptBackgrounds.h"

#include <windows.h>
#include <zlib.h>

#include <algorithm>
#include <memory>

#include "game/HdLayout.h"
#include "keep/StockCheck.h"
#include "keep/StockPackage.h"
#include "threads/WorkerPool.h"
#include "game/win/ConversionView.h"
#include "threads/win/SlimWaiter.h"
#include "core/AppError.h"
#include "core/win/Paths.h"
#include "game/win/GameLiblistFile.h"

namespace {

// The threads that compress the files kept, beside the one packing them.
constexpr int kPackingThreads = 3;

// A path that is missing or whose attributes cannot be read counts as no folder, as does a plain
// file.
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

// A file as it stands: its bytes, or nothing when it is not there. A tile
// file that is empty counts as none: the package format has no empty tile.
// Throws AppError when the file is there but cannot be read.
enum class Empty { IsNone, IsFile };
std::optional<std::vector<std::uint8_t>> ReadKeptFile(const std::wstring& path, Empty empty = Empty::IsFile)
{
    std::vector<std::uint8_t> bytes;
    switch (const DWORD code = ReadSharedFile(path, kMaxStockTileSize, bytes)) {
    case ERROR_SUCCESS:
        // A tile entry of length 0 would be refused by InflateStockTile. An empty HD file can be
        // kept, since its entry still holds the name and a NUL.
        if (bytes.empty() && empty == Empty::IsNone)
            return std::nullopt;
        return bytes;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return std::nullopt;
    default: throw AppError(CannotOpenFileMessage(path, code));
    }
}

// The names of the program's HD tiles in the background folder.
std::vector<std::wstring> HdTileNames()
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    const HANDLE find = FindFirstFileW(FileSystemPath(BackgroundFolder() + L"*").c_str(), &data);
    // A folder that is missing or cannot be listed gives an empty list, not an error.
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsHdTileFileName(data.cFileName))
            names.push_back(data.cFileName);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    // The order of a directory listing depends on the file system; sorting gives the same files
    // the same resource ids each time.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<HdFile> ReadLayoutFiles()
{
    std::vector<HdFile> files;
    for (const wchar_t* name : kHdLayoutFileNames)
        if (auto bytes = ReadKeptFile(ResourceFolder() + name))
            files.push_back({name, std::move(*bytes)});
    return files;
}

void RemoveFile(const std::wstring& path)
{
    if (DeleteFileW(FileSystemPath(path).c_str()))
        return;
    // A file that is already gone counts as removed. The code is fetched at once, before another
    // call can replace it.
    const DWORD code = GetLastError();
    if (code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND)
        throw AppError(InOutErrorMessage(code));
}

bool Lists(const std::vector<HdFile>& files, const std::wstring& name)
{
    return std::any_of(files.begin(), files.end(), [&](const HdFile& file) { return file.name == name; });
}

}  // namespace

std::wstring StockPackagePath() { return ProgramFolder() + L"cs16img.ipk"; }

std::wstring GameHdPackagePath() { return ProgramFolder() + L"Velmora-game-hd.ipk"; }

std::wstring PreviousPackagePath() { return ProgramFolder() + L"Velmora-previous.ipk"; }

std::wstring LastPackagePath() { return ProgramFolder() + L"Velmora-last.ipk"; }

bool HasPreviousBackground() { return IsExistingFile(PreviousPackagePath()); }

TileFiles ReadBackgroundTiles(const std::wstring& folder)
{
    TileFiles tiles;
    // Slot i belongs to TileNames[i], the order in which packing gives out resource ids.
    for (int i = 0; i < kTileCount; ++i)
        tiles[i] = ReadKeptFile(folder + TileNames[i] + L".tga", Empty::IsNone);
    return tiles;
}

std::vector<HdFileToRead> HdFilesToRead()
{
    std::vector<HdFileToRead> files;
    // Nothing is read here. Each reader owns its path because it runs later, perhaps on a pool
    // thread, when the locals of this function are gone; a file deleted by then yields nothing and
    // gets no entry.
    auto add = [&](std::wstring name, std::wstring path) {
        files.push_back({std::move(name), [path = std::move(path)] { return ReadKeptFile(path); }});
    };
    for (const wchar_t* name : kHdLayoutFileNames)
        add(name, ResourceFolder() + name);
    for (const std::wstring& name : HdTileNames())
        add(L"background\\" + name, BackgroundFolder() + name);
    return files;
}

// Writes come before removals, so a write that throws leaves the files not in the list where they
// were. With layouts false the layout files are neither written nor removed.
void PutHdFiles(const std::vector<HdFile>& files, bool layouts, WriteWording wording)
{
    const std::wstring resources = ResourceFolder();
    for (const HdFile& file : files) {
        // Names that pass IsHdFileName either start with "background\" or are a layout file's, so
        // a missing backslash tells a layout file.
        const bool isLayout = file.name.find(L'\\') == std::wstring::npos;
        if (layouts || !isLayout)
            WriteFileOrThrow(resources + file.name, file.bytes, wording);
    }
    std::vector<std::wstring> kept;
    // "background\" is 11 characters long; what follows is the bare file name that
    // RemoveHdTilesBut compares.
    for (const HdFile& file : files)
        if (file.name.compare(0, 11, L"background\\") == 0)
            kept.push_back(file.name.substr(11));
    RemoveHdTilesBut(kept);
    if (layouts)
        for (const wchar_t* name : kHdLayoutFileNames)
            if (!Lists(files, name))
                RemoveFile(resources + name);
}

// An empty list removes every HD tile that HdTileNames finds. Names are compared without regard to
// case, as Windows file names are; otherwise a tile to be kept could be deleted because its name
// on disk differs in case.
void RemoveHdTilesBut(const std::vector<std::wstring>& kept)
{
    for (const std::wstring& name : HdTileNames())
        if (std::none_of(kept.begin(), kept.end(),
                         [&](const std::wstring& k) { return CompareStringOrdinal(k.c_str(), -1, name.c_str(), -1, TRUE) == CSTR_EQUAL; }))
            RemoveFile(BackgroundFolder() + name);
}

KeptPackages PackKeptBackground(const std::wstring& folder, HdChange hd)
{
    KeptPackages packages;
    // A missing folder returns before folderExists is set, and StagedPackages then stages nothing.
    if (!IsExistingFolder(folder))
        return packages;
    packages.folderExists = true;
    // Started now, its threads are there by the time the files are read;
    // left to end on their own, as ending threads is slow (see WorkerPool).
    WorkerPool pool(kPackingThreads, MakeSlimWaiter, WorkerPool::Ending::Leave);
    TileFiles tiles = ReadBackgroundTiles(folder);
    // Byte for byte what MakeStockPackage makes of the same tiles.
    if (HoldsEveryTile(tiles) && !IsTaken(StockPackagePath()))
        packages.stock = PackTileFiles(tiles, Z_BEST_COMPRESSION, &pool);
    // This package holds no tiles, just the HD marker and the layout files that are there now.
    if (hd == HdChange::Writes && !IsTaken(GameHdPackagePath()))
        packages.gameHd = PackBackground({{}, true, ReadLayoutFiles()}, Z_BEST_COMPRESSION, &pool);
    // Kept at every change, so it is packed for speed rather than size; the
    // HD files, several megabytes, are read as they are packed.
    const bool withHd = hd != HdChange::None;
    // The tiles are moved away here, so this has to stay after the stock package, which is made
    // from the same tiles.
    packages.previous = PackBackground(std::move(tiles), withHd, withHd ? HdFilesToRead() : std::vector<HdFileToRead>(),
                                       Z_BEST_SPEED, &pool);
    return packages;
}

void KeepLastBackground(const std::wstring& folder)
{
    if (!IsExistingFolder(folder))
        return;
    WorkerPool pool(kPackingThreads, MakeSlimWaiter, WorkerPool::Ending::Leave);
    // The HD marker goes in even when no HD file is found, so unpacking can tell an HD part that
    // was empty from one that was not kept.
    const std::vector<std::uint8_t> package =
        PackBackground(ReadBackgroundTiles(folder), true, HdFilesToRead(), Z_BEST_SPEED, &pool, GameTurnsHdOn());
    WriteFileOrThrow(LastPackagePath(), package, WriteWording::CannotCreateOrInOutError);
}

// Returns the CRC-32 of the last package's bytes when StockStandsOverLast accepts the tiles in the
// folder, and nothing when a package is missing, does not open or fails to unpack. The number
// stands for this content of the package: another package kept later will normally give another
// one.
std::optional<unsigned long> StockBackOverLast()
{
    try {
        const std::optional<std::vector<std::uint8_t>> stockBytes = ReadWholeFile(StockPackagePath());
        const std::optional<std::vector<std::uint8_t>> lastBytes = ReadWholeFile(LastPackagePath());
        // The readers keep pointers into stockBytes and lastBytes, so both buffers must outlive
        // them and stay unchanged.
        StockPackage stock, last;
        if (!stockBytes || !lastBytes || !stock.Open(stockBytes->data(), stockBytes->size()) ||
            !last.Open(lastBytes->data(), lastBytes->size()))
            return std::nullopt;
        if (!StockStandsOverLast(ReadBackgroundTiles(BackgroundFolder()), UnpackTileFiles(stock),
                                 UnpackTileFiles(last)))
            return std::nullopt;
        return crc32(0, lastBytes->data(), static_cast<uInt>(lastBytes->size()));
    } catch (const AppError&) {
        // A file that cannot be read now is read again at the next look.
        return std::nullopt;
    }
}

// One package between staging and commit. A failure met while staging is stored here and reported
// by Commit, under the package's own path.
struct StagedPackages::File {
    std::wstring path;
    Existing existing;
    bool stock;
    std::unique_ptr<StagedWrite> write;
    std::optional<WriteFailure> failure;
};

// Staging does not throw a write failure; it is recorded and the next package is still staged. The
// stock and game HD packages are staged to keep a file already there, the previous one to replace
// it.
StagedPackages::StagedPackages(const KeptPackages& packages)
{
    if (!packages.folderExists)
        return;
    auto stage = [this](std::wstring path, const std::vector<std::uint8_t>& bytes, Existing existing, bool stock) {
        File file{std::move(path), existing, stock, nullptr, std::nullopt};
        file.write = std::make_unique<StagedWrite>(file.path, existing);
        file.failure = file.write->Prepare(bytes.data(), bytes.size());
        // Flushing is tried only after a successful Prepare, so the first failure is the one kept.
        if (!file.failure)
            file.failure = file.write->Flush();
        files_.push_back(std::move(file));
    };
    if (packages.stock)
        stage(StockPackagePath(), *packages.stock, Existing::Keep, true);
    if (packages.gameHd)
        stage(GameHdPackagePath(), *packages.gameHd, Existing::Keep, false);
    stage(PreviousPackagePath(), packages.previous, Existing::Replace, false);
}

// Defined after File because destroying files_ needs the complete type.
StagedPackages::~StagedPackages() = default;

// A failure thrown for one package leaves those after it uncommitted, while those before it are
// already in place. With all three staged, a failure of the game HD package means the stock
// package is kept and the previous one is not replaced.
void StagedPackages::Commit(ConversionView& view)
{
    for (File& file : files_) {
        std::optional<WriteFailure> failure = file.failure;
        if (!failure)
            failure = file.write->Commit();
        // A package to be kept that is there by now stays as it is.
        ThrowWriteFailure(file.path, failure, WriteWording::CannotCreateOrInOutError, file.existing);
        // Comes after the check above, so the view is not told of a stock package whose failure
        // was thrown.
        if (file.stock)
            view.StockBackgroundKept();
    }
}

void KeepBackground(const std::wstring& folder, ConversionView& view, HdChange hd)
{
    // The temporary lives until the end of the statement, so its staged writes are still there
    // while Commit runs.
    StagedPackages(PackKeptBackground(folder, hd)).Commit(view);
}

// The task fills staged_ through this, so thread_ and staged_ must be constructed before packing_
// starts it, and the object must stay at its address until it ends. The folder and hd are copied,
// as the arguments may be gone by then.
PackingAhead::PackingAhead(const std::wstring& folder, HdChange hd)
    : thread_(1, MakeSlimWaiter, WorkerPool::Ending::Leave),
      packing_(thread_.Start(1, [this, folder, hd](int) { staged_.emplace(PackKeptBackground(folder, hd)); }))
{
}

void PackingAhead::Commit(ConversionView& view)
{
    // The wait must come first, as staged_ is filled on the other thread and may still be empty
    // before it. The commit, and with it the call to the view, then runs on the caller's thread.
    packing_.Finish();
    staged_->Commit(view);
}
