#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Reads back what a shell link (.lnk) file says, from its bytes: the header
// flags, the target's local path from the link info, and the string data.
struct ShellLinkInfo {
    bool valid = false;
    std::uint32_t flags = 0;
    std::wstring targetPath;      // local base path + common path suffix
    std::wstring description;
    std::wstring relativePath;
    std::wstring workingFolder;
    std::wstring arguments;
    std::wstring iconLocation;
    std::uint16_t hotKey = 0;
    std::uint32_t showCommand = 0;
};

ShellLinkInfo ReadShellLink(const std::vector<std::uint8_t>& bytes);

enum ShellLinkFlag : std::uint32_t {
    kHasTargetIdList = 1u << 0,
    kHasLinkInfo = 1u << 1,
    kHasName = 1u << 2,
    kHasRelativePath = 1u << 3,
    kHasWorkingDir = 1u << 4,
    kHasArguments = 1u << 5,
    kHasIconLocation = 1u << 6,
    kIsUnicode = 1u << 7,
};
