#pragma once
#include <optional>

#include "canvas/GameBackground.h"

// The background the game folder holds now, read as the game reads it.
struct CurrentBackground {
    Image classic;               // gaps where tiles are missing or unreadable
    bool classicThere = false;   // at least one classic tile file is there
    // The whole HD canvas, when the game shows it: its liblist.gam asks for
    // it and the menu's layout file can be read.
    std::optional<Image> hd;
};

// Files below the game's mod folder (<program folder>CSTRIKE\), read while
// the game or another program may hold them open.
ModFileReader GameFolderReader();

CurrentBackground ReadCurrentBackground();
