/*
 * Runs Linux commands from a Windows program under Wine and builds disk conditions for tests on
 * top of them. Commands go through RunUnixShell, which learns that the shell is done from a marker
 * file but never whether the command worked. The callers here that change attributes or mounts for
 * a test therefore look at the effect from the Windows side. The scope classes undo their change
 * in the destructor, where failures are swallowed because a destructor must not throw.
 */
#include "UnixTools.h"

#include <windows.h>

#include <stdexcept>

#include "Files.h"
#include "Process.h"
#include "Text.h"
#include "Window.h"
#include "core/win/Handles.h"

namespace {

// Wine's exports for path mapping; absent on Windows.
using UnixNameFunction = char*(CDECL*)(const wchar_t*);

// Quoting for the command line Wine splits into the Linux argv by the
// Windows rules (Linux paths hold no backslashes before a quote).
std::wstring Quote(const std::string& word)
{
    // The word say "hi" becomes "say \"hi\"", which the split turns back into one argument.
    std::wstring out = L"\"";
    for (wchar_t c : Widen(word)) {
        if (c == L'"')
            out += L'\\';
        out += c;
    }
    return out + L"\"";
}

bool IsFolder(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Writable(const std::wstring& path)
{
    // A folder is tested by making a new file in it, which is deleted again as its handle closes;
    // a file is tested by opening it for writing without changing it.
    if (IsFolder(path)) {
        std::wstring probe = path;
        if (probe.back() != L'\\')
            probe += L'\\';
        probe += L"~immutable-probe.tmp";
        return static_cast<bool>(FileHandle(
            CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE, nullptr)));
    }
    return static_cast<bool>(FileHandle(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                    nullptr, OPEN_EXISTING, 0, nullptr)));
}

// Starts a Linux program without waiting: Wine hands back a process handle
// that cannot be waited on.
void RunUnixProgram(const std::string& program, const std::initializer_list<std::string>& arguments)
{
    // Wine starts an ELF program given by its DOS path (Z: is the Linux root).
    std::wstring image = L"Z:" + Widen(program);
    // /bin/sh becomes Z:\bin\sh as the image, while the command line keeps the Linux form as the
    // program's first argument.
    for (auto& c : image)
        if (c == L'/')
            c = L'\\';
    std::wstring line = Quote(program);
    for (const std::string& argument : arguments)
        line += L" " + Quote(argument);
    StartProcess(image, line, L"");
}

// Returns the path so that FullDiskGame can make the folder inside its initializer list, before
// the mount needs it.
std::wstring NewFolder(const std::wstring& path)
{
    CreateDirectoryW(path.c_str(), nullptr);
    return path;
}

}  // namespace

std::string UnixPath(const std::wstring& windowsPath)
{
    // Looked up at run time because only Wine's kernel32 has this export; linking to it would tie
    // the program to Wine.
    auto toUnix = reinterpret_cast<UnixNameFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!toUnix)
        throw std::runtime_error("not running under Wine");
    char* name = toUnix(windowsPath.c_str());
    if (!name)
        throw std::runtime_error("no Linux path for " + Narrow(windowsPath));
    std::string result = name;
    // Wine allocates the name on the process heap and leaves freeing it to the caller.
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

std::string ShellQuote(const std::string& word)
{
    std::string out = "'";
    for (char c : word) {
        // Inside single quotes nothing can be escaped, so the quote is closed, an escaped one
        // added and a new one opened: it's becomes 'it'\''s'.
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

// The script runs in a subshell, so an exit in it does not skip the marker, and the marker is
// written after a failed command too. A script still running after 30 seconds makes this throw,
// but it is not stopped.
void RunUnixShell(const std::string& script)
{
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    wchar_t marker[MAX_PATH];
    if (!GetTempFileNameW(folder, L"ux", 0, marker))
        throw std::runtime_error("cannot make a marker file name");
    // GetTempFileNameW has created the file to reserve the name; left there, it would end the wait
    // at once.
    DeleteFileW(marker);
    // The Windows PATH is no use to the shell.
    RunUnixProgram("/bin/sh", {"-c", "PATH=/usr/sbin:/usr/bin:/sbin:/bin; export PATH; (" + script + "); : > " +
                                         ShellQuote(UnixPath(marker))});
    const bool finished = WaitUntil([&] { return FileExists(marker); }, std::chrono::seconds(30));
    DeleteFileW(marker);
    if (!finished)
        throw std::runtime_error("the shell command did not finish: " + script);
}

void MakeImmutable(const std::wstring& path, bool immutable)
{
    RunUnixShell(std::string("chattr ") + (immutable ? "+i " : "-i ") + ShellQuote(UnixPath(path)));
    // After +i the path must not be writable and after -i it must be, so equal values mean that
    // nothing changed.
    if (Writable(path) == immutable)
        throw std::runtime_error("chattr " + std::string(immutable ? "+i " : "-i ") + Narrow(path) +
                                 " did not take effect");
}

ImmutableScope::~ImmutableScope()
{
    try {
        MakeImmutable(path_, false);
    } catch (const std::exception&) {
    }
}

TmpfsScope::TmpfsScope(std::wstring folder, const std::string& size) : folder_(std::move(folder))
{
    // A file of the folder itself, hidden once the new disk covers it.
    const std::wstring marker = folder_ + L"\\~not-mounted";
    WriteText(marker, "");
    RunUnixShell("mount -t tmpfs -o size=" + size + " tmpfs " + ShellQuote(UnixPath(folder_)));
    // Still seeing the marker means the folder itself is showing, not the new disk.
    if (FileExists(marker))
        throw std::runtime_error("tmpfs on " + Narrow(folder_) + " did not take effect");
}

TmpfsScope::~TmpfsScope()
{
    try {
        // Lazily: Wine may still hold the folder open for a moment.
        RunUnixShell("umount -l " + ShellQuote(UnixPath(folder_)));
    } catch (const std::exception&) {
    }
}

// Remounts with a new size limit and keeps the files. The last line of df is the number of bytes
// in use: with 20480 used and 4096 asked for, the size becomes 24576.
void TmpfsScope::LeaveFree(unsigned long long bytes)
{
    const std::string dir = ShellQuote(UnixPath(folder_));
    RunUnixShell("mount -o remount,size=$(( $(df --output=used -B1 " + dir + " | tail -1) + " +
                 std::to_string(bytes) + " )) " + dir);
}

// The order of the members matters: root_ must be set before disk_ uses it. The mount gets the
// path without its trailing backslash.
FullDiskGame::FullDiskGame(const GameFolder& game, const std::string& config, const std::vector<DiskFile>& files)
    : root_(game.Root() + L"disk\\"),
      disk_(NewFolder(root_.substr(0, root_.size() - 1)), "64k")
{
    WriteText(root_ + L"hl.exe", "");
    if (!config.empty())
        WriteText(Config(), config);
    for (const DiskFile& file : files) {
        // Makes the parents from the top down: for a\b\c.txt first a, then a\b.
        for (std::size_t slash = file.path.find(L'\\'); slash != std::wstring::npos;
             slash = file.path.find(L'\\', slash + 1))
            CreateDirectoryW((root_ + file.path.substr(0, slash)).c_str(), nullptr);
        WriteBytes(root_ + file.path, file.bytes);
    }
    const std::string root = UnixPath(root_);
    // Comes after the other files, since dd writes zeros until the disk has no room left; the link
    // to the program also has to be made before that.
    RunUnixShell("ln -s " + ShellQuote(UnixPath(game.Exe())) + " " + ShellQuote(root + "/Velmora.exe") +
                 "; dd if=/dev/zero of=" + ShellQuote(root + "/filler") + " bs=4096 2>/dev/null");
    // Full: not one more byte fits.
    const std::wstring probe = root_ + L"probe";
    bool wrote = false;
    {
        // The inner block closes the probe before it is deleted. The flush is part of the test, so
        // that a write refused only at that point does not count as having fitted.
        const FileHandle file(CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        DWORD written = 0;
        wrote = file && WriteFile(file.get(), "x", 1, &written, nullptr) && written == 1 &&
                FlushFileBuffers(file.get());
    }
    DeleteFileW(probe.c_str());
    // Also checks that the link shows up as a file on the Windows side, since the shell reports no
    // failure.
    if (wrote || !FileExists(Exe()))
        throw std::runtime_error("the small disk is not full or has no program");
}

std::vector<std::wstring> ScratchFiles()
{
    wchar_t folder[MAX_PATH];
    const DWORD n = GetTempPathW(MAX_PATH, folder);
    return FolderEntries(std::wstring(folder, n), Entries::All, L"vcf*.tmp");
}
