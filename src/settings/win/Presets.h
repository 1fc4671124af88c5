#pragma once
#include <string>
#include <vector>

struct stdconfig;

// The palette presets of the configuration file, one section "pr:" + name
// each, holding the fields whose settings rows say InPreset (palette number,
// brightness and contrast) under their keys in section Config. Every call
// reads the file afresh.

// The preset names in the order their sections stand in the file.
std::vector<std::wstring> PresetNamesInFile();

// True when a preset's name equals `name` after code-page lower-casing.
bool PresetExists(const std::wstring& name);

// Reads the section "pr:" + name into the preset's fields of `settings`; a
// missing key gives the row's preset default (the colour palette, 50 or 3),
// and each value is narrowed as the field's row narrows it (to its low 8
// bits).
void ReadPreset(const std::wstring& name, stdconfig& settings);

// Writes the preset's fields of `settings` (Colors, Brightness and Contrast,
// in this order) into the file in one step; when it cannot, AppError "Unable
// to write to <path>" is thrown and the file is left as it was.
void WritePreset(const std::wstring& name, const stdconfig& settings);

// Erases the section "pr:" + name with all its keys, in one step like
// WritePreset.
void DeletePreset(const std::wstring& name);
