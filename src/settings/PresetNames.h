#pragma once
#include <string>

// Names of the palette presets: a preset lives in the section "pr:" + name of
// the configuration file.

// The section that holds the preset `name`.
std::wstring PresetSection(const std::wstring& name);

// A section is a preset when its first three characters (all of them if it is
// shorter), lower-cased, are "pr:"; so "PR:Night" is one and "pr:" alone too.
bool IsPresetSection(const std::wstring& section);

// The preset's name: the section name from its fourth character, case kept.
std::wstring PresetNameOf(const std::wstring& section);

// Lower-cases the letters of the Windows-1251 code page (Latin and Cyrillic),
// nothing else, the way the code page's own lower-casing does.
std::wstring LowerCp1251(std::wstring text);

// Two names are the same preset when they are equal after lower-casing.
bool SamePresetName(const std::wstring& a, const std::wstring& b);
