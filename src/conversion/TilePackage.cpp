#include "conversion/TilePackage.h"

#include <algorithm>
#include <exception>

#include "conversion/HdLayout.h"
#include "conversion/StockPackage.h"
#include "conversion/StockPackageWriter.h"
#include "conversion/WorkerPool.h"
#include "core/AppError.h"

namespace {

// Resource ids above the tiles': the marker of a background with its HD
// files, and the first HD file.
constexpr std::uint16_t kHdMarkerId = 1000;
constexpr std::uint16_t kFirstHdFileId = 1001;
constexpr std::uint16_t kLastHdFileId = 0xFFFF;

const wchar_t kHdTileFolder[] = L"background\\";

std::vector<std::uint8_t> NamedContent(const HdFile& file)
{
    std::vector<std::uint8_t> content;
    content.reserve(file.name.size() + 1 + file.bytes.size());
    for (const wchar_t c : file.name)
        content.push_back(static_cast<std::uint8_t>(c));
    content.push_back(0);
    content.insert(content.end(), file.bytes.begin(), file.bytes.end());
    return content;
}

HdFile FromNamedContent(const std::vector<std::uint8_t>& content)
{
    const auto nul = std::find(content.begin(), content.end(), std::uint8_t{0});
    if (nul == content.end())
        throw AppError(L"Stream read error");
    HdFile file{std::wstring(content.begin(), nul), std::vector<std::uint8_t>(nul + 1, content.end())};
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
    return name.compare(0, folder.size(), folder) == 0 && IsHdTileFileName(name.substr(folder.size())) &&
           name.find_first_of(L"\\/:", folder.size()) == std::wstring::npos;
}

std::vector<std::uint8_t> PackBackground(BackgroundFiles background, int level, WorkerPool* pool)
{
    // What each resource is packed from: a file's bytes, or an HD file whose
    // entry also has its name. Each file's bytes go as soon as they are
    // packed: a background with its HD tiles is several megabytes, held once
    // rather than twice, and an HD file's named copy is made only then.
    struct Source {
        std::vector<std::uint8_t>* bytes;
        HdFile* named;
    };
    std::vector<PackageResource> resources;
    std::vector<Source> sources;
    for (int i = 0; i < kTileCount; ++i)
        if (auto& tile = background.tiles[i]) {
            resources.push_back({static_cast<std::uint16_t>(i + 1), {}});
            sources.push_back({&*tile, nullptr});
        }
    std::vector<std::uint8_t> marker{'H', 'D'};
    if (background.withHd) {
        resources.push_back({kHdMarkerId, {}});
        sources.push_back({&marker, nullptr});
        std::uint16_t id = kFirstHdFileId;
        for (HdFile& file : background.hdFiles) {
            resources.push_back({id++, {}});
            sources.push_back({&file.bytes, &file});
        }
    }
    std::vector<std::exception_ptr> failures(sources.size());
    auto pack = [&](int i) {
        const std::size_t at = static_cast<std::size_t>(i);
        const Source& source = sources[at];
        try {
            resources[at].bytes = MakeStockTileEntry(source.named ? NamedContent(*source.named) : *source.bytes, level);
        } catch (...) {
            failures[at] = std::current_exception();
        }
        *source.bytes = {};
    };
    if (pool)
        pool->ForEach(static_cast<int>(sources.size()), pack);
    else
        for (std::size_t i = 0; i < sources.size(); ++i)
            pack(static_cast<int>(i));
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
    return MakeResourceImage(resources);
}

BackgroundFiles UnpackBackground(const StockPackage& package)
{
    BackgroundFiles background;
    background.tiles = UnpackTileFiles(package);
    background.withHd = package.Find(kHdMarkerId).has_value();
    if (!background.withHd)
        return background;
    for (std::uint32_t id = kFirstHdFileId; id <= kLastHdFileId; ++id) {
        const std::optional<ByteView> entry = package.Find(static_cast<std::uint16_t>(id));
        if (!entry)
            break;
        background.hdFiles.push_back(FromNamedContent(InflateStockTile(*entry)));
    }
    return background;
}
