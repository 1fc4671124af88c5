/*
 * Gives the tests their file access: paths found from the test program and the environment,
 * whole-file reads and writes, folder listings, and a fresh game folder for the running test. Most
 * failures to open, copy or create throw std::runtime_error, while clearing old folders is best
 * effort. GameFolder ties the parts together: it names a folder after the current test, deletes
 * what an earlier run left there, rebuilds it and copies the program in. HeldFile keeps a file
 * open to provoke sharing conflicts, and can let go from a second thread once another file
 * appears.
 */
#include "Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "TestHandles.h"
#include "Text.h"
#include "Window.h"

namespace {

// `folder` in its extended form with a trailing backslash, so that folders
// too long for the ordinary one go too.
void DeleteTree(const std::wstring& folder)
{
    for (const std::wstring& name : FolderEntries(folder)) {
        const std::wstring path = folder + name;
        if (GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY) {
            DeleteTree(path + L"\\");
        } else {
            // DeleteFileW refuses read-only files, so the attributes are reset first.
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(path.c_str());
        }
    }
    // Removes only an empty folder, so it has to come after the loop.
    RemoveDirectoryW(folder.c_str());
}

void MakeFolders(const std::wstring& path)
{
    // Starts past the drive root. `C:\a\b\` makes `C:\a` at 4 and `C:\a\b` at 6; the repeat at 7
    // fails harmlessly, as do folders that already exist.
    for (std::size_t i = 3; i <= path.size(); ++i)
        if (i == path.size() || path[i] == L'\\')
            CreateDirectoryW(path.substr(0, i).c_str(), nullptr);
}

}  // namespace

std::wstring TestProgramFolder()
{
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring s(path, n);
    return s.substr(0, s.find_last_of(L'\\') + 1);
}

std::wstring SourceFolder()
{
    wchar_t value[4096];
    DWORD n = GetEnvironmentVariableW(L"VELMORA_SOURCE", value, 4096);
    // When the buffer is too small, the call returns the size needed, so a value that doesn't fit
    // is refused as well.
    if (n == 0 || n >= 4096)
        throw std::runtime_error("VELMORA_SOURCE is not set");
    std::wstring path(value, n);
    // Under Wine, drive Z: usually maps the Unix root: `/home/x` becomes `Z:\home\x\`.
    if (!path.empty() && path[0] == L'/') {
        for (auto& c : path)
            if (c == L'/')
                c = L'\\';
        path = L"Z:" + path;
    }
    if (path.back() != L'\\')
        path += L'\\';
    return path;
}

std::wstring ReleaseVersion()
{
    std::string text = ReadText(SourceFolder() + L"VERSION");
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return Widen(text);
}

std::vector<std::uint8_t> ReadBytes(const std::wstring& path)
{
    // Sharing deletion too: a file that has just been renamed into place is
    // still open with the right to delete it until the mover lets go.
    const FileHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      0, nullptr));
    if (!file)
        throw std::runtime_error("cannot open " + Narrow(path));
    std::vector<std::uint8_t> bytes(GetFileSize(file.get(), nullptr));
    DWORD got = 0;
    if (!bytes.empty())
        ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    // Cuts the buffer to what was really read; a failed read leaves it empty.
    bytes.resize(got);
    return bytes;
}

void WriteBytes(const std::wstring& path, const std::vector<std::uint8_t>& bytes)
{
    // Share mode 0 makes this fail while another handle has the file open. An existing file is
    // emptied first.
    const FileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    if (!file)
        throw std::runtime_error("cannot create " + Narrow(path));
    DWORD written = 0;
    if (!bytes.empty())
        WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

void WriteText(const std::wstring& path, const std::string& bytes)
{
    WriteBytes(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

std::string ReadText(const std::wstring& path)
{
    auto bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

bool FileExists(const std::wstring& path)
{
    DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

GameFolder::GameFolder(bool withHl, bool withBackground)
{
    // Null outside a running test. The folder depends on the test's name alone, so a second
    // GameFolder in the same test wipes the first.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "adhoc";
    // Parameterised tests have slashes in their names: `A/B.C/0` becomes `A_B.C_0`, one folder
    // instead of several nested ones.
    for (auto& c : name)
        if (c == '/' || c == '\\' || c == ':')
            c = '_';
    root_ = TestProgramFolder() + L"work\\" + Widen(name) + L"\\";
    DeleteTree(Extended(root_));
    MakeFolders(root_);
    if (withHl)
        WriteBytes(root_ + L"hl.exe", {});
    if (withBackground)
        MakeFolders(Background());
    if (!CopyFileW((TestProgramFolder() + L"Velmora.exe").c_str(), Exe().c_str(), FALSE))
        throw std::runtime_error("cannot copy Velmora.exe");
}

// `index` must be 0 to 11 and isn't checked. It runs along a row first: 0 is `800_1_a`, 5 is
// `800_2_b`.
std::wstring GameFolder::Tile(int index) const
{
    static const wchar_t* const names[12] = {
        L"800_1_a_loading", L"800_1_b_loading", L"800_1_c_loading", L"800_1_d_loading",
        L"800_2_a_loading", L"800_2_b_loading", L"800_2_c_loading", L"800_2_d_loading",
        L"800_3_a_loading", L"800_3_b_loading", L"800_3_c_loading", L"800_3_d_loading",
    };
    return Background() + names[index] + L".tga";
}

// `share` is what others may still do with the file while it is held; 0 shuts out every other open
// for reading, writing or deleting.
HeldFile::HeldFile(const std::wstring& path, DWORD share)
    : file_(CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
{
    if (!file_)
        throw std::runtime_error("cannot hold " + Narrow(path) + " open");
}

HeldFile::~HeldFile()
{
    // The thread uses this object, so it must finish first; destroying a joinable std::thread
    // would also end the process. The destructor can therefore block for the whole wait plus the
    // delay.
    if (releaser_.joinable())
        releaser_.join();
}

void HeldFile::ReleaseAfter(const std::wstring& trigger, std::chrono::milliseconds delay)
{
    // Call this once per object: assigning over a thread that is still joinable terminates the
    // process.
    releaser_ = std::thread([this, trigger, delay] {
        // The result isn't looked at, so once the wait returns the file is released even if
        // `trigger` never appeared.
        WaitUntil([&] { return FileExists(trigger); }, std::chrono::seconds(60));
        Sleep(static_cast<DWORD>(delay.count()));
        Release();
    });
}

// The prefix lifts the MAX_PATH limit but also turns off path clean-up, so `path` must be absolute
// with backslashes. One already starting with two backslashes comes back unchanged, which lets
// DeleteTree pass extended paths through FolderEntries.
std::wstring Extended(const std::wstring& path)
{
    if (path.rfind(L"\\\\", 0) == 0)
        return path;
    return L"\\\\?\\" + path;
}

std::vector<std::wstring> FolderEntries(const std::wstring& folder, Entries which, const std::wstring& pattern)
{
    std::vector<std::wstring> names;
    std::wstring path = Extended(folder);
    if (path.back() != L'\\')
        path += L'\\';
    WIN32_FIND_DATAW data;
    const FileSearch search(FindFirstFileW((path + pattern).c_str(), &data));
    // A missing folder and a pattern without matches both give an empty list.
    if (!search)
        return names;
    do {
        const std::wstring name = data.cFileName;
        const bool folderEntry = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // Dropping the dot entries also keeps DeleteTree from recursing into them.
        if (name != L"." && name != L".." && !(folderEntry && which == Entries::FilesOnly))
            names.push_back(name);
    } while (FindNextFileW(search.get(), &data));
    // The order a search returns depends on the file system; sorting makes it repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

// `length` counts the trailing backslash, and `base` should end with one.
std::wstring MakeLongFolder(const std::wstring& base, std::size_t length)
{
    std::wstring folder = base;
    for (int level = 1; folder.size() < length; ++level) {
        // Names of 180 characters, the last one making up the length.
        const std::size_t remaining = length - folder.size();
        std::wstring name = L"level" + std::to_wstring(level) + L"-";
        // From 30 to 300: 270 remain, so a name of 180 plus its backslash gives 211; 89 then
        // remain, so the last name has 88. The limit of 201 means a full-size name leaves at least
        // 21, enough for the next prefix.
        const std::size_t size = remaining <= 201 ? remaining - 1 : 180;
        if (size < name.size())
            throw std::runtime_error("cannot make a folder of that length");
        name.resize(size, L'x');
        folder += name + L"\\";
        if (!CreateDirectoryW(Extended(folder).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            throw std::runtime_error("cannot make a long folder");
    }
    // Catches a `base` already longer than `length`, for which the loop never runs.
    if (folder.size() != length)
        throw std::runtime_error("cannot make a folder of that length");
    return folder;
}
