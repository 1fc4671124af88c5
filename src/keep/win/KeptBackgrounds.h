#pragma once
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "keep/TilePackage.h"
#include "threads/WorkerPool.h"
#include "core/win/FileIo.h"

class ConversionView;

// The backgrounds the program keeps beside itself, so that nothing it changes
// in the game is lost:
// - cs16img.ipk, the game's own background, packed before the program first
//   changes it and never overwritten afterwards ("Восстановить картинку");
// - Velmora-game-hd.ipk, the game's own HD layout files (or that it had
//   none), kept before the program first writes HD files, and never
//   overwritten afterwards; "Восстановить картинку" puts them back;
// - Velmora-previous.ipk, the background as it stood before the last change,
//   conversion, restore or undo alike, HD files included when the change
//   touched them ("Вернуть предыдущий фон");
// - Velmora-last.ipk, the background as the program last left it, HD files
//   and the game's HD switch included, to be put back when the game's own
//   update puts its stock background in its place.
std::wstring StockPackagePath();
std::wstring GameHdPackagePath();
std::wstring PreviousPackagePath();
std::wstring LastPackagePath();
bool HasPreviousBackground();

// The tiles of the background folder as they stand; an empty file is no tile.
// Throws AppError when a tile is there but cannot be read.
TileFiles ReadBackgroundTiles(const std::wstring& folder);

// The HD files that stand in the game now, the two layout files and the
// program's HD tiles in the background folder, each to be read when it is
// packed. A file there that cannot be read throws AppError then, as in
// ReadBackgroundTiles.
std::vector<HdFileToRead> HdFilesToRead();

// Makes the program's HD tiles exactly those among `files`, writing them and
// removing the others; with `layouts`, the layout files too (those not among
// `files` are removed). Write failures are worded as `wording` says.
void PutHdFiles(const std::vector<HdFile>& files, bool layouts, WriteWording wording);

// Removes the program's HD tiles whose names (velmora_..._loading.tga) are
// not among `kept`: those of a larger layout than the one just written.
void RemoveHdTilesBut(const std::vector<std::wstring>& kept);

// What a change does to the HD files, which decides what is kept before it.
enum class HdChange {
    None,      // the classic tiles alone
    Writes,    // a conversion that writes the HD background
    Restores,  // a restore or an undo that may put HD files back or remove them
};

// What KeepBackground keeps, read and packed, nothing written yet.
struct KeptPackages {
    bool folderExists = false;
    std::optional<std::vector<std::uint8_t>> stock;   // cs16img.ipk, when it is made now
    std::optional<std::vector<std::uint8_t>> gameHd;  // Velmora-game-hd.ipk, when it is made now
    std::vector<std::uint8_t> previous;               // Velmora-previous.ipk
};

// Run under the background lock before the first file of the background
// changes. Packs the game's own background into cs16img.ipk when nothing of
// that name is there yet and the folder holds all twelve tiles (telling
// `view`); before HD files are first written, keeps the game's own layout
// files; and keeps the background as it stands as the previous one, its HD
// files too unless `hd` is None. A background folder that does not exist
// keeps nothing: no tile can be written there either. Throws AppError, with
// the file-creation or the write error, when a package cannot be written;
// nothing of the background has changed then.
void KeepBackground(const std::wstring& folder, ConversionView& view, HdChange hd = HdChange::None);

// Run under the background lock once a change has written the background:
// keeps it as it stands now as the last one, its HD files and whether the
// game's liblist.gam turns them on with it. Throws AppError, with the
// file-creation or the write error, when the package cannot be written.
void KeepLastBackground(const std::wstring& folder);

// The CRC-32 of Velmora-last.ipk when the game's stock tiles (those of
// cs16img.ipk) stand again in place of the last background the program
// wrote (StockStandsOverLast); nothing otherwise, and when a file of the
// three cannot be read. The CRC tells that background from a later one.
std::optional<unsigned long> StockBackOverLast();

// KeepBackground in its halves: reading and packing (AppError when a file of
// the background cannot be read), then writing the packages' new files
// beside their places and flushing them, then moving them into place.
KeptPackages PackKeptBackground(const std::wstring& folder, HdChange hd);
class StagedPackages {
public:
    explicit StagedPackages(const KeptPackages& packages);
    ~StagedPackages();
    StagedPackages(const StagedPackages&) = delete;
    StagedPackages& operator=(const StagedPackages&) = delete;
    // Moves the packages into place, cs16img.ipk first; throws AppError with
    // the first one's failure, that of its writing or of its move, and moves
    // none after it. New files not moved in are deleted with this.
    void Commit(ConversionView& view);

private:
    struct File;
    std::vector<File> files_;
};

// Reads, packs and writes the packages beside their places on a thread of
// its own while the picture is decoded; the caller holds the background
// lock from before it starts until they are moved in. Commit() waits for
// the packing (or packs here, if the thread has not begun) and moves them
// in, or throws what packing threw. Going without Commit(), as when the
// picture cannot be read, packs nothing that has not begun, waits for
// packing that has, and deletes what it wrote beside the packages. The
// thread is left to end on its own, as ending a thread costs milliseconds
// on some systems.
class PackingAhead {
public:
    PackingAhead(const std::wstring& folder, HdChange hd);
    PackingAhead(const PackingAhead&) = delete;
    PackingAhead& operator=(const PackingAhead&) = delete;
    void Commit(ConversionView& view);

private:
    std::optional<StagedPackages> staged_;
    WorkerPool thread_;
    WorkerPool::Batch packing_;   // ended before the packages go
};
