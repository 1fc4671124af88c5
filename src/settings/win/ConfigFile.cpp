#include "settings/win/ConfigFile.h"

#include <windows.h>

#include <cstdio>

#include "core/AppError.h"
#include "core/LockName.h"
#include "settings/Settings.h"
#include "core/win/CanonicalPath.h"
#include "core/win/FileIo.h"
#include "core/win/Paths.h"
#include "settings/IniValues.h"
#include "settings/ProfileText.h"
#include "settings/SettingsTable.h"

namespace {

// The profile functions cut a value to what fits one buffer of this size.
constexpr DWORD kValueBuffer = 2048;
constexpr DWORD kSectionListBuffer = 16384;

const wchar_t kConfig[] = L"Config";
// The settings dialog's active tab, in kConfig beside the settings.
const wchar_t kPage[] = L"Page";

// How long an operation waits for the file's lock. A holder keeps it for one
// read, or one read and one write of a small file: a few milliseconds, a
// fraction of a second on a slow or busy machine, so even a queue of runs
// that Explorer started together gets through in a few seconds. A wait this
// long means a holder that hangs; the operation then reads without the lock
// (the file is only ever replaced whole) but writes nothing.
constexpr DWORD kLockWaitMs = 30000;

// The profile functions take no path of MAX_PATH characters or more; such a
// file is read, like every file is written, through a work copy.
bool FitsProfileFunctions(const std::wstring& path) { return FileSystemPath(path).compare(0, 4, L"\\\\?\\") != 0; }

// A section name no file holds by chance, for the section that closes a work
// copy (see Commit).
std::string ClosingSectionName()
{
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    const unsigned long long unique =
        static_cast<unsigned long long>(now.QuadPart) ^ (static_cast<unsigned long long>(GetCurrentProcessId()) << 40);
    char name[40];
    std::snprintf(name, sizeof(name), "~velmora-end-%016llx", unique);
    return name;
}

}  // namespace

std::wstring ConfigFilePath() { return ProgramFolder() + L"Velmora.cfg"; }

IniFile::IniFile(std::wstring path) : path_(std::move(path))
{
    // A holder that died leaves the lock abandoned; the file is whole all
    // the same, since a write only ever replaces it at once.
    lock_.reset(CreateMutexW(nullptr, FALSE, ConfigLockName(CanonicalFile(path_)).c_str()));
    if (lock_) {
        const DWORD result = WaitForSingleObject(lock_.get(), kLockWaitMs);
        locked_ = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
    }
    if (FitsProfileFunctions(path_))
        profilePath_ = path_;
    else if (MakeWorkCopy())
        profilePath_ = work_->Path();
}

IniFile::~IniFile()
{
    // Asks the profile functions to flush what they may hold back and to let
    // go of the file; its result does not matter: what counts has been
    // checked by Commit(), and the work copy goes with this object.
    if (!profilePath_.empty())
        WritePrivateProfileStringW(nullptr, nullptr, nullptr, profilePath_.c_str());
    if (locked_)
        ReleaseMutex(lock_.get());
}

void IniFile::Refuse() const { throw AppError(L"Unable to write to " + path_); }

bool IniFile::MakeWorkCopy()
{
    work_ = std::make_unique<ScratchFile>(NewTemporaryFile(L"vcf"));
    existed_ = IsExistingFile(path_);
    std::optional<std::vector<std::uint8_t>> bytes = existed_ ? ReadWholeFile(path_) : NewUnicodeProfile();
    // A file that is there but cannot be read is not one to start afresh.
    if (!*work_ || !bytes || WriteWholeFile(work_->Path(), bytes->data(), bytes->size())) {
        work_.reset();
        return false;
    }
    original_ = std::move(*bytes);
    return true;
}

void IniFile::StartWriting()
{
    if (writing_)
        return;
    if (!locked_)
        Refuse();
    if (!work_) {
        if (!profilePath_.empty())
            WritePrivateProfileStringW(nullptr, nullptr, nullptr, profilePath_.c_str());
        profilePath_.clear();
        if (!MakeWorkCopy())
            Refuse();
        profilePath_ = work_->Path();
    }
    writing_ = true;
}

std::wstring IniFile::ReadString(const std::wstring& section, const std::wstring& key, const std::wstring& def) const
{
    if (profilePath_.empty())
        return def;
    std::wstring buffer(kValueBuffer, L'\0');
    const DWORD length = GetPrivateProfileStringW(section.c_str(), key.c_str(), def.c_str(), buffer.data(),
                                                  kValueBuffer, profilePath_.c_str());
    buffer.resize(length);
    return buffer;
}

bool IniFile::HasKey(const std::wstring& section, const std::wstring& key) const
{
    // No value of a profile holds a line break.
    return ReadString(section, key, L"\n") != L"\n";
}

std::int32_t IniFile::ReadInteger(const std::wstring& section, const std::wstring& key, std::int32_t def) const
{
    return IniToInteger(ReadString(section, key, L""), def);
}

void IniFile::WriteString(const std::wstring& section, const std::wstring& key, const std::wstring& value)
{
    StartWriting();
    if (!WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), profilePath_.c_str()))
        Refuse();
}

void IniFile::WriteInteger(const std::wstring& section, const std::wstring& key, std::int32_t value)
{
    WriteString(section, key, IniFromInteger(value));
}

std::vector<std::wstring> IniFile::SectionNames() const
{
    if (profilePath_.empty())
        return {};
    std::wstring buffer(kSectionListBuffer, L'\0');
    const DWORD length =
        GetPrivateProfileStringW(nullptr, nullptr, L"", buffer.data(), kSectionListBuffer, profilePath_.c_str());
    // Names are NUL-terminated one after another; a name cut short by the end
    // of the buffer is not a name of the file.
    std::vector<std::wstring> names;
    std::size_t start = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (buffer[i] == L'\0') {
            if (i > start)
                names.push_back(buffer.substr(start, i - start));
            start = i + 1;
        }
    }
    return names;
}

void IniFile::EraseSection(const std::wstring& section)
{
    StartWriting();
    if (!WritePrivateProfileStringW(section.c_str(), nullptr, nullptr, profilePath_.c_str()))
        Refuse();
}

void IniFile::Commit()
{
    if (!writing_)
        return;
    // The profile functions write the whole file again for every change and
    // say nothing when the disk is full, leaving it cut short. A section of
    // the work copy's own, written last, comes out at its end only when all
    // before it did.
    const std::string closing = ClosingSectionName();
    const std::wstring closingW(closing.begin(), closing.end());
    if (!WritePrivateProfileStringW(closingW.c_str(), L"end", L"1", profilePath_.c_str()))
        Refuse();
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, profilePath_.c_str());
    const std::optional<std::vector<std::uint8_t>> written = ReadWholeFile(profilePath_);
    if (!written || ProfileEncodingOf(*written) != ProfileEncodingOf(original_))
        Refuse();
    const std::optional<std::vector<std::uint8_t>> content = WithoutClosingSection(*written, closing, "end", "1");
    if (!content)
        Refuse();
    // Nothing changed: the file keeps its bytes and its time, or is not made.
    // A read-only file is refused only when there is something to write.
    if (*content == original_)
        return;
    if (WriteFileAtomically(path_, content->data(), content->size()))
        Refuse();
    // The file has what the work copy held; another commit would change nothing.
    original_ = *content;
    existed_ = true;
}

void LoadSettings()
{
    IniFile file;
    for (const SettingRow& row : kSettingRows)
        StoreFileValue(row, Settings, file.ReadString(kConfig, row.key, FileReadDefault(row)));
    StoreEarlierFraming(Settings, file.ReadString(kConfig, L"Framing", L""), file.ReadString(kConfig, L"KeepAspect", L""));
}

void SaveSettings(std::optional<std::int32_t> dialogPage)
{
    IniFile file;
    if (dialogPage)
        file.WriteInteger(kConfig, kPage, *dialogPage);
    for (const SettingRow& row : kSettingRows)
        if (HasFileValue(row, Settings) || (row.keptOutWhenEmpty && file.HasKey(kConfig, row.key)))
            file.WriteString(kConfig, row.key, FileValue(row, Settings));
    file.Commit();
}

std::wstring ReadLanguageSetting()
{
    for (const SettingRow& row : kSettingRows)
        if (Holds(row, &stdconfig::Language)) {
            stdconfig read;
            StoreFileValue(row, read, IniFile().ReadString(kConfig, row.key, FileReadDefault(row)));
            return read.Language;
        }
    return L"";
}

std::int32_t ReadDialogPage() { return IniFile().ReadInteger(kConfig, kPage, 0); }
