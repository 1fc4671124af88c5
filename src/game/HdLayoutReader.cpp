/*
 * Turns the bytes of a layout file into a canvas and a list of placed tiles. ReadHdLayout gathers
 * bytes into lines, and its take step cuts each line into fields and keeps what passes the checks.
 * Places are compared with the canvas only after the whole text is read, since the resolution line
 * may come after tile lines.
 */
#include "game/HdLayoutReader.h"

#include <optional>

namespace {

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::string field;
    for (const char c : line) {
        if (c == '\t' || c == ' ' || c == '\r') {
            // Runs of separators make no empty fields. The clear afterwards also gives the
            // moved-from string a known state.
            if (!field.empty())
                fields.push_back(std::move(field));
            field.clear();
        } else {
            field += c;
        }
    }
    if (!field.empty())
        fields.push_back(std::move(field));
    return fields;
}

std::optional<int> Number(const std::string& text, int max)
{
    // Six digits keep the value at 999999 or below, so the int cannot overflow before it is
    // compared with max.
    if (text.empty() || text.size() > 6)
        return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > max)
        return std::nullopt;
    return value;
}

bool StaysInModFolder(const std::string& path)
{
    if (path.empty() || path[0] == '/' || path[0] == '\\' || path.find(':') != std::string::npos)
        return false;
    std::string part;
    // Runs one step past the end so that the last part is tested too. Only a part that is exactly
    // two dots fails; a..b passes.
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/' || path[i] == '\\') {
            if (part == "..")
                return false;
            part.clear();
        } else {
            part += path[i];
        }
    }
    return true;
}

bool IsResolution(const std::string& word)
{
    static const char kWord[] = "resolution";
    if (word.size() != sizeof(kWord) - 1)
        return false;
    // Setting bit 0x20 lowers an ASCII letter, and only the two cases of a letter give that
    // letter.
    for (std::size_t i = 0; i < word.size(); ++i)
        if ((word[i] | 0x20) != kWord[i])
            return false;
    return true;
}

}  // namespace

std::optional<HdLayoutRead> ReadHdLayout(const std::uint8_t* data, std::size_t size)
{
    HdLayoutRead layout;
    bool sized = false;
    std::string line;
    auto take = [&] {
        const std::vector<std::string> fields = Fields(line);
        line.clear();
        if (fields.size() >= 3 && IsResolution(fields[0])) {
            const auto width = Number(fields[1], kMaxLayoutSide), height = Number(fields[2], kMaxLayoutSide);
            // A resolution line with a bad number changes nothing; a later good one replaces an
            // earlier one.
            if (width && height && *width > 0 && *height > 0) {
                layout.canvas = {*width, *height};
                sized = true;
            }
            return;
        }
        // A tile line needs path, fit, left and top; the second field is not looked at. The limit
        // counts tiles before those outside the canvas are dropped.
        if (fields.size() < 4 || layout.tiles.size() >= kMaxLayoutTiles || !StaysInModFolder(fields[0]))
            return;
        const auto left = Number(fields[2], kMaxLayoutSide), top = Number(fields[3], kMaxLayoutSide);
        if (left && top)
            layout.tiles.push_back({fields[0], *left, *top});
    };
    // Bytes of a line past 4096 are dropped, so a file without line feeds cannot make the buffer
    // grow with it.
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n')
            take();
        else if (line.size() < 4096)
            line += static_cast<char>(data[i]);
    }
    // The last line may lack a line feed and is handled here.
    take();
    if (!sized)
        return std::nullopt;
    std::vector<HdLayoutPlace> inside;
    for (HdLayoutPlace& tile : layout.tiles)
        if (tile.left < layout.canvas.width && tile.top < layout.canvas.height)
            inside.push_back(std::move(tile));
    layout.tiles = std::move(inside);
    return layout;
}
