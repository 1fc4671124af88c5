#pragma once
#include <string>

// The mod's liblist.gam, <program folder>CSTRIKE\liblist.gam, whose
// hd_background line turns the game's HD menu background on.
std::wstring LiblistPath();

// Whether the file turns it on; a missing or unreadable file does not.
bool GameTurnsHdOn();

// Sets the file's hd_background line, every other byte kept (see
// game/GameLiblist.h), through a write beside the file and a move. A file
// that is missing, unreadable or cannot be written is not made: it throws
// AppError "Unable to write to <path>".
void SetGameHd(bool on);
