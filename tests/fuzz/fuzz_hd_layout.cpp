// The layout file is the player's or the game's: any bytes, and the tiles it
// names are any bytes too. The first half of the input is the layout, the
// rest every tile it names. The canvas read has the layout's size, and no
// tile path leaves the mod folder.
#include <cstdlib>

#include "canvas/GameBackground.h"
#include "game/HdLayoutReader.h"

namespace {

bool LeavesModFolder(const std::string& path)
{
    if (path.empty() || path[0] == '/' || path[0] == '\\' || path.find(':') != std::string::npos)
        return true;
    std::string part;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/' || path[i] == '\\') {
            if (part == "..")
                return true;
            part.clear();
        } else {
            part += path[i];
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::size_t half = size / 2;
    const std::vector<std::uint8_t> layout(data, data + half), tile(data + half, data + size);
    const std::optional<HdLayoutRead> read = ReadHdLayout(layout.data(), layout.size());
    if (read)
        for (const HdLayoutPlace& place : read->tiles)
            if (LeavesModFolder(place.path))
                std::abort();
    const std::optional<Image> canvas = ReadHdBackground([&](const std::wstring& path) {
        return std::optional<std::vector<std::uint8_t>>(path == kHdMenuLayoutPath ? layout : tile);
    });
    if (canvas.has_value() != read.has_value())
        std::abort();
    if (canvas && (canvas->width != read->canvas.width || canvas->height != read->canvas.height))
        std::abort();
    return 0;
}
