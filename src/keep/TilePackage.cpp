/*
 * Turns a background, its classic tiles and any HD files, into one package image and back.
 * PackTileFiles and the first PackBackground lead to the second one, which lists its sources in
 * resource order, compresses each into its own slot, on a pool if given one, and then builds the
 * image from the slots. UnpackBackground finds the parts again by id alone, so the id ranges and
 * the numbering of HD files without gaps must agree on both sides.
 */
#include "keep/TilePackage.h"

#include <algorithm>
#include <exception>

#include "game/HdLayout.h"
#include "keep/StockPackage.h"
#include "keep/StockPackageWriter.h"
#include "threads/WorkerPool.h"
#include "core/AppError.h"

namespace {

// Resource ids above the tiles': the marker of the game's HD switch turned
// on, the marker of a background with its HD files, and the first HD file.
constexpr std::uint16_t kGameHdOnMarkerId = 999;
constexpr std::uint16_t kHdMarkerId = 1000;
constexpr std::uint16_t kFirstHdFileId = 1001;
constexpr std::uint16_t kLastHdFileId = 0xFFFF;

const wchar_t kHdTileFolder[] = L"background\\";

// Each character is cut to its low byte, so a name survives only if its characters are all below
// 256. "HD_BackgroundLayout.txt" takes 23 bytes, the NUL is byte 23 and the content starts at byte
// 24.
std::vector<std::uint8_t> NamedContent(const std::wstring& name, const std::vector<std::uint8_t>& bytes)
{
    std::vector<std::uint8_t> content;
    content.reserve(name.size() + 1 + bytes.size());
    for (const wchar_t c : name)
        content.push_back(static_cast<std::uint8_t>(c));
    content.push_back(0);
    content.insert(content.end(), bytes.begin(), bytes.end());
    return content;
}

HdFile FromNamedContent(const std::vector<std::uint8_t>& content)
{
    // The first zero byte ends the name; later ones belong to the content.
    const auto nul = std::find(content.begin(), content.end(), std::uint8_t{0});
    if (nul == content.end())
        throw AppError(L"Stream read error");
    HdFile file{std::wstring(content.begin(), nul), std::vector<std::uint8_t>(nul + 1, content.end())};
    // The name becomes part of a path when the files are put back, so a name outside the known set
    // is refused here.
    if (!IsHdFileName(file.name))
        throw AppError(L"Stream read error");
    return file;
}

}  // namespace

const wchar_t* const kHdLayoutFileNames[2] = {L"HD_BackgroundLayout.txt", L"HD_BackgroundLoadingLayout.txt"};

bool HoldsEveryTile(const TileFiles& tiles)
{
    return std::all_of(tiles.begin(), tiles.end(), [](const auto& tile) { return tile.has_value(); });
}

std::vector<std::uint8_t> PackTileFiles(const TileFiles& tiles, int level, WorkerPool* pool)
{
    // The tiles are copied into the temporary, so the caller can go on using its own.
    return PackBackground({tiles, false, {}}, level, pool);
}

TileFiles UnpackTileFiles(const StockPackage& package)
{
    TileFiles tiles;
    for (int i = 0; i < kTileCount; ++i)
        if (const std::optional<ByteView> entry = package.Find(static_cast<std::uint16_t>(i + 1)))
            tiles[i] = InflateStockTile(*entry);
    return tiles;
}

bool IsHdFileName(const std::wstring& name)
{
    for (const wchar_t* layout : kHdLayoutFileNames)
        if (name == layout)
            return true;
    const std::wstring folder = kHdTileFolder;
    // After the folder no further separator or colon may follow, so "background\sub\a.tga" is
    // refused. The comparison of the folder is case-sensitive.
    return name.compare(0, folder.size(), folder) == 0 && IsHdTileFileName(name.substr(folder.size())) &&
           name.find_first_of(L"\\/:", folder.size()) == std::wstring::npos;
}

std::vector<std::uint8_t> PackBackground(BackgroundFiles background, int level, WorkerPool* pool)
{
    std::vector<HdFileToRead> hdFiles;
    // Each reader refers to a file in background, which lives until this call returns, and moves
    // the bytes out, so it can deliver them once.
    for (HdFile& file : background.hdFiles)
        hdFiles.push_back(
            {file.name, [&file] { return std::optional<std::vector<std::uint8_t>>(std::move(file.bytes)); }});
    return PackBackground(std::move(background.tiles), background.withHd, std::move(hdFiles), level, pool,
                          background.gameHdOn);
}

std::vector<std::uint8_t> PackBackground(TileFiles tiles, bool withHd, std::vector<HdFileToRead> hdFiles, int level,
                                         WorkerPool* pool, bool gameHdOn)
{
    // What each resource is packed from: a tile's bytes, which go as soon as
    // they are packed, or an HD file, read only then and packed with its
    // name. HD files are numbered in order once it is known which are there.
    struct Source {
        std::uint16_t id;   // of a tile or the marker
        std::vector<std::uint8_t>* bytes;
        HdFileToRead* hd;
        std::optional<std::vector<std::uint8_t>> entry;   // none for an HD file no longer there
        std::exception_ptr failure;
    };
    // The sources point into tiles, hdFiles and the two markers below, none of which may be
    // resized or moved while packing runs.
    std::vector<Source> sources;
    for (int i = 0; i < kTileCount; ++i)
        if (auto& tile = tiles[i])
            sources.push_back({static_cast<std::uint16_t>(i + 1), &*tile, nullptr, std::nullopt, nullptr});
    // Unpacking tests whether a marker's id is present and does not look at these letters.
    std::vector<std::uint8_t> marker{'H', 'D'}, switchMarker{'O', 'N'};
    if (gameHdOn)
        sources.push_back({kGameHdOnMarkerId, &switchMarker, nullptr, std::nullopt, nullptr});
    if (withHd) {
        sources.push_back({kHdMarkerId, &marker, nullptr, std::nullopt, nullptr});
        for (HdFileToRead& file : hdFiles)
            sources.push_back({0, nullptr, &file, std::nullopt, nullptr});
    }
    // Each call touches its own Source, so the calls need no lock. An exception is stored there
    // instead of leaving a pool thread.
    auto pack = [&](int i) {
        Source& source = sources[static_cast<std::size_t>(i)];
        try {
            if (source.hd) {
                if (const std::optional<std::vector<std::uint8_t>> bytes = source.hd->read())
                    source.entry = MakeStockTileEntry(NamedContent(source.hd->name, *bytes), level);
            } else {
                source.entry = MakeStockTileEntry(*source.bytes, level);
            }
        } catch (...) {
            source.failure = std::current_exception();
        }
        if (source.bytes)
            *source.bytes = {};
    };
    if (pool)
        pool->ForEach(static_cast<int>(sources.size()), pack);
    else
        for (std::size_t i = 0; i < sources.size(); ++i)
            pack(static_cast<int>(i));
    std::vector<PackageResource> resources;
    std::uint16_t hdId = kFirstHdFileId;
    // Ids are given out in source order, whichever thread finished first, so a pool does not
    // change the result. If the second of three HD files is gone, the first and third become 1001
    // and 1002.
    for (Source& source : sources) {
        if (source.failure)
            std::rethrow_exception(source.failure);
        if (source.entry)
            resources.push_back({source.hd ? hdId++ : source.id, std::move(*source.entry)});
    }
    return MakeResourceImage(std::move(resources));
}

BackgroundFiles UnpackBackground(const StockPackage& package)
{
    BackgroundFiles background;
    background.tiles = UnpackTileFiles(package);
    background.withHd = package.Find(kHdMarkerId).has_value();
    background.gameHdOn = package.Find(kGameHdOnMarkerId).has_value();
    if (!background.withHd)
        return background;
    // The counter is 32 bits wide because a 16-bit one would wrap from 0xFFFF to 0 and never end
    // the loop. The first missing id ends the list.
    for (std::uint32_t id = kFirstHdFileId; id <= kLastHdFileId; ++id) {
        const std::optional<ByteView> entry = package.Find(static_cast<std::uint16_t>(id));
        if (!entry)
            break;
        background.hdFiles.push_back(FromNamedContent(InflateStockTile(*entry)));
    }
    return background;
}
