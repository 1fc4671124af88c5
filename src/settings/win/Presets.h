#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "conversion/TgaEncoder.h"

// The palette presets of the configuration file, one section "pr:" + name
// each. Every call reads the file afresh.

struct PresetValues {
    std::uint8_t colors = kColour;
    std::uint8_t brightness = 50;
    std::uint8_t contrast = 3;
};

// The preset names in the order their sections stand in the file.
std::vector<std::wstring> PresetNamesInFile();

// True when a preset's name equals `name` after code-page lower-casing.
bool PresetExists(const std::wstring& name);

// Reads the section "pr:" + name; a missing key gives the colour palette, 50
// or 3, and each value is narrowed to its low 8 bits.
PresetValues ReadPreset(const std::wstring& name);

// Writes Colors, Brightness and Contrast, in this order, into the file in one
// step; when it cannot, AppError "Unable to write to <path>" is thrown and the
// file is left as it was.
void WritePreset(const std::wstring& name, const PresetValues& values);

// Erases the section "pr:" + name with all its keys, in one step like
// WritePreset.
void DeletePreset(const std::wstring& name);
