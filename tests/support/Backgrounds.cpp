#include "Backgrounds.h"

#include <gtest/gtest.h>

#include "Pictures.h"

std::wstring StockPackageOf(const GameFolder& game) { return game.Root() + L"cs16img.ipk"; }

std::wstring PreviousPackageOf(const GameFolder& game) { return game.Root() + L"Velmora-previous.ipk"; }

Bytes StockTile(int index)
{
    Bytes bytes(1000 + 131 * index);
    for (std::size_t k = 0; k < bytes.size(); ++k)
        bytes[k] = static_cast<std::uint8_t>((k * (index + 3)) ^ (k >> 5));
    return bytes;
}

std::vector<Bytes> StockTiles()
{
    std::vector<Bytes> tiles;
    for (int i = 0; i < 12; ++i)
        tiles.push_back(StockTile(i));
    return tiles;
}

void WriteTiles(const GameFolder& game, const std::vector<Bytes>& tiles)
{
    for (int i = 0; i < 12; ++i) {
        SetFileAttributesW(game.Tile(i).c_str(), FILE_ATTRIBUTE_NORMAL);
        WriteBytes(game.Tile(i), tiles[i]);
    }
}

std::vector<Bytes> ReadTiles(const GameFolder& game)
{
    std::vector<Bytes> tiles;
    for (int i = 0; i < 12; ++i)
        tiles.push_back(FileExists(game.Tile(i)) ? ReadBytes(game.Tile(i)) : Bytes());
    return tiles;
}

std::vector<Bytes> TilesOf(const Image& picture)
{
    const Image canvas = Stretched(picture);
    std::vector<Bytes> tiles;
    for (int t = 0; t < 12; ++t)
        tiles.push_back(ExpectedTile(canvas, t, kIdentity));
    return tiles;
}

Bytes OldTile(int index) { return Bytes(100 + index, static_cast<std::uint8_t>(0x30 + index)); }

void WriteOldTiles(const GameFolder& game)
{
    std::vector<Bytes> tiles;
    for (int i = 0; i < 12; ++i)
        tiles.push_back(OldTile(i));
    WriteTiles(game, tiles);
}

void ExpectOldTiles(const GameFolder& game)
{
    for (int t = 0; t < 12; ++t)
        EXPECT_EQ(ReadBytes(game.Tile(t)), OldTile(t)) << "tile " << t;
    EXPECT_EQ(BackgroundFiles(game).size(), 12u);
}

bool ItemEnabled(HWND main, const wchar_t* caption) { return FindMenuItem(main, caption).enabled; }

void AnswerAndSettle(HWND box, int answer, HWND main)
{
    EXPECT_TRUE(Dismiss(box, answer));
    Settle(main);
}

std::optional<MessageBoxInfo> ChooseRestore(const Velmora& app, HWND main, int answer)
{
    ChooseMenuItem(main, kRestoreItem);
    MessageBoxInfo confirm;
    if (!app.WaitMessageBox(confirm)) {
        ADD_FAILURE() << "no confirmation box";
        return std::nullopt;
    }
    EXPECT_EQ(confirm.text, L"Точно восстановить?");
    AnswerAndSettle(confirm.window, answer, main);
    MessageBoxInfo box;
    if (!app.WaitMessageBox(box, std::chrono::milliseconds(0)))
        return std::nullopt;
    return box;
}

std::optional<MessageBoxInfo> ChooseUndo(const Velmora& app, HWND main)
{
    ChooseMenuItem(main, kUndoItem);
    Settle(main);
    MessageBoxInfo box;
    if (!app.WaitMessageBox(box, std::chrono::milliseconds(0)))
        return std::nullopt;
    return box;
}
