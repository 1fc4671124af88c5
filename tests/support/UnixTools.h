#pragma once
#include <string>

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

// A small tmpfs mounted over a folder for the lifetime of the object: a disk
// that fills up. The folder's own files are hidden while it is mounted.
class SmallDisk {
public:
    SmallDisk(std::wstring folder, unsigned long long bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    // Leaves only `bytes` free beyond what the files on it use now.
    void LeaveFree(unsigned long long bytes);

private:
    std::wstring folder_;
};
