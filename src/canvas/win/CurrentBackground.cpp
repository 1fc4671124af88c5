/*
 * Reads the classic tiles and, if the game turns HD on, the HD canvas through one shared file
 * reader, noting on the way whether a classic file turned up.
 */
#include "canvas/win/CurrentBackground.h"

#include <windows.h>

#include "decode/TgaDecoder.h"
#include "core/win/FileIo.h"
#include "core/win/Paths.h"
#include "game/win/GameLiblistFile.h"

namespace {

// A tile of the largest side the reader takes, with room for its header.
constexpr std::size_t kMaxGameFile = static_cast<std::size_t>(kMaxTgaSide) * kMaxTgaSide * 4 + 4096;

}  // namespace

ModFileReader GameFolderReader()
{
    // The folder is captured by value, so the reader stays usable after this call returns.
    return [mod = ProgramFolder() + L"CSTRIKE\\"](const std::wstring& path) -> std::optional<std::vector<std::uint8_t>> {
        std::vector<std::uint8_t> bytes;
        if (ReadSharedFile(mod + path, kMaxGameFile, bytes) != ERROR_SUCCESS)
            return std::nullopt;
        return bytes;
    };
}

CurrentBackground ReadCurrentBackground()
{
    CurrentBackground current;
    const ModFileReader files = GameFolderReader();
    current.classic = ReadClassicBackground([&](const std::wstring& path) {
        auto bytes = files(path);
        // An empty file does not count as there, though its bytes are still passed on.
        if (bytes && !bytes->empty())
            current.classicThere = true;
        return bytes;
    });
    if (GameTurnsHdOn())
        current.hd = ReadHdBackground(files);
    return current;
}
