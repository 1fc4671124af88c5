#pragma once
#include <cstdint>

// File attribute bits as the system reports them.
constexpr std::uint32_t kAttributeOffline = 0x1000;
constexpr std::uint32_t kAttributeRecallOnOpen = 0x40000;
constexpr std::uint32_t kAttributeRecallOnDataAccess = 0x400000;

// True when the file's data is not on this disk, so that reading it would
// first fetch it: an online-only file of a synced cloud folder, or a file
// moved to offline storage.
bool IsDataElsewhere(std::uint32_t attributes);
