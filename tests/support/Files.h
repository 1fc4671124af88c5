#pragma once
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "core/win/Handles.h"

// Files and folders as the tests make, read and hold them: the test's own
// folders, a throwaway game folder for every test, files of any path length.

std::wstring TestProgramFolder();      // where the test programs and Velmora.exe are built
std::wstring SourceFolder();           // the repository (VELMORA_SOURCE), Windows form
std::wstring ReleaseVersion();         // the line of VERSION in the repository
std::vector<std::uint8_t> ReadBytes(const std::wstring& path);
void WriteBytes(const std::wstring& path, const std::vector<std::uint8_t>& bytes);
void WriteText(const std::wstring& path, const std::string& bytes);
std::string ReadText(const std::wstring& path);
bool FileExists(const std::wstring& path);

// A game folder of its own for every test: hl.exe, the background folder and
// a copy of Velmora.exe, under build/win64/work/<suite>.<test>/.
class GameFolder {
public:
    explicit GameFolder(bool withHl = true, bool withBackground = true);
    const std::wstring& Root() const { return root_; }         // with trailing backslash
    std::wstring Background() const { return root_ + L"CSTRIKE\\RESOURCE\\background\\"; }
    std::wstring Exe() const { return root_ + L"Velmora.exe"; }
    std::wstring Config() const { return root_ + L"Velmora.cfg"; }
    std::wstring Tile(int index) const;                         // 0..11, the .tga path

private:
    std::wstring root_;
};

// A file held open as another program holds it (the game reading a tile, a
// virus scanner), with the sharing it grants, until Release() or the end of
// the scope.
class HeldFile {
public:
    HeldFile(const std::wstring& path, DWORD share);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    void Release() { file_.reset(); }
    // Lets go from a thread of its own `delay` after `trigger` has appeared.
    void ReleaseAfter(const std::wstring& trigger, std::chrono::milliseconds delay);

private:
    FileHandle file_;
    std::thread releaser_;
};

// The extended form (\\?\) of a full path, which the file calls take at any
// length.
std::wstring Extended(const std::wstring& path);
// The names of the files and folders in a folder (any path length), or of its
// files alone, sorted; `pattern` narrows them as FindFirstFileW does.
enum class Entries { All, FilesOnly };
std::vector<std::wstring> FolderEntries(const std::wstring& folder, Entries which = Entries::All,
                                        const std::wstring& pattern = L"*");
// Makes a folder below `base` (a folder path with a trailing backslash) whose
// path is `length` characters long with its trailing backslash, one level at
// a time through the extended form; the result is the ordinary form.
std::wstring MakeLongFolder(const std::wstring& base, std::size_t length);
