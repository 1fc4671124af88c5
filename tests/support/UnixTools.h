#pragma once
#include <cstdint>
#include <string>
#include <vector>

class GameFolder;

// Reaching past Wine to the Linux side. Wine runs as root, so permission bits
// do not stop a write; the immutable attribute does.

// The Linux path of a Windows path (Wine's own mapping); throws when there is none.
std::string UnixPath(const std::wstring& windowsPath);

// A path quoted for the Linux shell.
std::string ShellQuote(const std::string& word);

// Runs a command line in the Linux shell (/bin/sh -c) and waits until it has
// finished. Wine gives neither a handle to wait on nor the exit code of a
// Linux program, so the wait is on a marker file the shell writes last, and
// the caller checks the command's effect.
void RunUnixShell(const std::string& script);

// chattr +i / -i on a file or a folder, checked from the Windows side: an
// immutable file cannot be opened for writing, an immutable folder takes no
// new file. Throws std::runtime_error when the change did not take effect.
void MakeImmutable(const std::wstring& path, bool immutable);

// Makes a file or folder immutable for the lifetime of the object, so a
// failing test does not leave an undeletable folder behind.
class ImmutableScope {
public:
    explicit ImmutableScope(std::wstring path) : path_(std::move(path)) { MakeImmutable(path_, true); }
    ~ImmutableScope();
    ImmutableScope(const ImmutableScope&) = delete;
    ImmutableScope& operator=(const ImmutableScope&) = delete;

private:
    std::wstring path_;
};

// A tmpfs of the given size ("64k") mounted on an existing folder for the
// lifetime of the object: a small disk of the test's own. Throws
// std::runtime_error when the mount did not take effect.
class TmpfsScope {
public:
    TmpfsScope(std::wstring folder, const std::string& size);
    ~TmpfsScope();
    TmpfsScope(const TmpfsScope&) = delete;
    TmpfsScope& operator=(const TmpfsScope&) = delete;
    // Leaves only `bytes` free beyond what the files on it use now.
    void LeaveFree(unsigned long long bytes);

private:
    std::wstring folder_;
};

// A file of a game folder: its path below the folder, and its bytes.
struct DiskFile {
    std::wstring path;
    std::vector<std::uint8_t> bytes;
};

// A game folder on a full disk: a small tmpfs mounted on <game>disk\ holding
// hl.exe, a link to the game's Velmora.exe, the configuration file `config`
// unless it is empty, the given files (their folders made as needed), and a
// filler file that takes all the room left.
class FullDiskGame {
public:
    FullDiskGame(const GameFolder& game, const std::string& config, const std::vector<DiskFile>& files = {});
    const std::wstring& Root() const { return root_; }   // with trailing backslash
    std::wstring Exe() const { return root_ + L"Velmora.exe"; }
    std::wstring Config() const { return root_ + L"Velmora.cfg"; }

private:
    std::wstring root_;
    TmpfsScope disk_;
};

// The names of the program's own scratch files ("vcf*.tmp") in the user's
// temporary folder, sorted.
std::vector<std::wstring> ScratchFiles();
