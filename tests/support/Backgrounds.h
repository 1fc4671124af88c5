#pragma once
#include <optional>
#include <vector>

#include "Driver.h"
#include "decode/Image.h"

// The tiles a game folder holds before a change, the stock package, the
// previous background and the menu commands that put them back.

using Bytes = std::vector<std::uint8_t>;

std::wstring StockPackageOf(const GameFolder& game);      // <game>cs16img.ipk
std::wstring PreviousPackageOf(const GameFolder& game);   // <game>Velmora-previous.ipk

// Stand-ins for the game's stock tiles: any bytes do, the restore copies them.
Bytes StockTile(int index);
std::vector<Bytes> StockTiles();
void WriteTiles(const GameFolder& game, const std::vector<Bytes>& tiles);
// The twelve tiles as they stand; an absent tile reads as empty.
std::vector<Bytes> ReadTiles(const GameFolder& game);
// The twelve tiles a picture gives with the identity palette (kIdentity).
std::vector<Bytes> TilesOf(const Image& picture);

// Tiles a game folder holds before a change that must leave them alone: a
// few bytes each, none of them a picture.
Bytes OldTile(int index);
void WriteOldTiles(const GameFolder& game);
// The old tiles are all still there byte for byte, and nothing beside them.
void ExpectOldTiles(const GameFolder& game);

const wchar_t kRestoreItem[] = L"Восстановить картинку";
const wchar_t kUndoItem[] = L"Вернуть предыдущий фон";
bool ItemEnabled(HWND main, const wchar_t* caption);

// Answers a box and waits until the program is back in a message loop: the
// restore runs on the window's thread, so the program is idle again only once
// the restore has ended or shows its own box.
void AnswerAndSettle(HWND box, int answer, HWND main);
// Chooses "Восстановить картинку" and answers the confirmation with `answer`;
// returns the box that the restore shows, if any.
std::optional<MessageBoxInfo> ChooseRestore(const Velmora& app, HWND main, int answer = IDYES);
// Chooses "Вернуть предыдущий фон" and waits until it has ended; returns the
// box it shows, if any.
std::optional<MessageBoxInfo> ChooseUndo(const Velmora& app, HWND main);
