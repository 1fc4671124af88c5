// Packs the twelve tiles of a background folder into a stock background
// package, cs16img.ipk, that Velmora's "Восстановить картинку" puts back.
#include <windows.h>

#include <string>
#include <vector>

#include "keep/StockPackage.h"
#include "keep/StockPackageWriter.h"
#include "game/TileTable.h"
#include "core/win/FileIo.h"
#include "text/win/WindowsLanguage.h"

namespace {

void Print(HANDLE stream, const std::wstring& text)
{
    DWORD written = 0;
    DWORD mode = 0;
    if (GetConsoleMode(stream, &mode)) {
        WriteConsoleW(stream, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        return;
    }
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
    WriteFile(stream, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

int Fail(const std::wstring& message)
{
    Print(GetStdHandle(STD_ERROR_HANDLE), L"MakeStockPackage: " + message + L"\r\n");
    return 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    SetLanguage(WindowsLanguage());
    if (argc == 2 && (std::wstring(argv[1]) == L"/?" || std::wstring(argv[1]) == L"-h" ||
                      std::wstring(argv[1]) == L"--help")) {
        Print(GetStdHandle(STD_OUTPUT_HANDLE), Text(TextId::PackerUsage));
        return 0;
    }
    if (argc != 3) {
        Print(GetStdHandle(STD_ERROR_HANDLE), Text(TextId::PackerUsage));
        return 2;
    }
    std::wstring folder = argv[1];
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/')
        folder += L'\\';
    const std::wstring package = argv[2];

    std::vector<std::vector<std::uint8_t>> tiles;
    for (int i = 0; i < kTileCount; ++i) {
        const std::wstring path = folder + TileNames[i] + L".tga";
        auto bytes = ReadWholeFile(path);
        if (!bytes)
            return Fail(TextWith(TextId::PackerCannotRead, path));
        if (bytes->empty() || bytes->size() > kMaxStockTileSize)
            return Fail(TextWith(bytes->empty() ? TextId::PackerEmptyFile : TextId::PackerLargeFile, path));
        tiles.push_back(std::move(*bytes));
    }
    const std::vector<std::uint8_t> image = MakeStockPackage(tiles);
    if (const auto failure = WriteFileAtomically(package, image.data(), image.size()))
        return Fail(failure->stage == WriteStage::Write ? TextWith(TextId::PackerWriteError, package) + SystemErrorText(failure->code)
                                                        : CannotCreateFileMessage(package, failure->code));
    return 0;
}
