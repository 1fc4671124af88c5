#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/win/Handles.h"

class ScratchFile;

// <program folder>Velmora.cfg
std::wstring ConfigFilePath();

// One operation's access to the configuration file through the system's
// profile functions: nothing is cached between operations.
//
// Each operation holds the file's lock, one per file and shared by every
// process of the session, for its whole life: the program's operations on
// one file never overlap, so a write starts from the file as the last one
// left it and keeps whatever else it holds (another run's preset, a section
// the program does not know). The wait for the lock is bounded; an operation
// that did not get it reads all the same, and refuses to write.
//
// Reads see the file as it stands. Writes go to a work copy in the user's
// temporary folder, and Commit() puts the copy in place of the file at once,
// after checking that the profile functions wrote it whole (they do not say
// when a full disk cut their output short). So a failure at any point leaves
// the file byte for byte as it was: a refused write or a failed Commit()
// throws AppError "Unable to write to <path>", and an operation left without
// Commit() writes nothing. A Commit() that would put back the very bytes the
// file holds writes nothing either: the file keeps its time, and a read-only
// file is no error then. The work copy also serves a file whose path is too
// long for the profile functions.
//
// A file that does not exist yet is made UTF-16 with its byte-order mark, so
// every text survives whatever the system's code page; an existing file keeps
// its encoding, the ANSI code page for files of earlier versions.
class IniFile {
public:
    explicit IniFile(std::wstring path = ConfigFilePath());
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    std::wstring ReadString(const std::wstring& section, const std::wstring& key, const std::wstring& def) const;
    std::int32_t ReadInteger(const std::wstring& section, const std::wstring& key, std::int32_t def) const;
    bool HasKey(const std::wstring& section, const std::wstring& key) const;
    void WriteString(const std::wstring& section, const std::wstring& key, const std::wstring& value);
    void WriteInteger(const std::wstring& section, const std::wstring& key, std::int32_t value);
    std::vector<std::wstring> SectionNames() const;
    void EraseSection(const std::wstring& section);
    void Commit();
    const std::wstring& Path() const { return path_; }

private:
    [[noreturn]] void Refuse() const;
    // Copies the file, or starts a new Unicode one, as the work copy.
    bool MakeWorkCopy();
    void StartWriting();

    std::wstring path_;
    KernelHandle lock_;
    bool locked_ = false;
    // The file the profile functions are given: the file itself, its work
    // copy, or empty when neither can be read (every read gives its default).
    std::wstring profilePath_;
    std::unique_ptr<ScratchFile> work_;
    bool existed_ = false;
    std::vector<std::uint8_t> original_;
    bool writing_ = false;
};

// Settings <-> section Config of the configuration file. The save writes,
// when given, the settings dialog's active tab (the key Page) too, in the
// same step.
void LoadSettings();
void SaveSettings(std::optional<std::int32_t> dialogPage = std::nullopt);

// The Language key, read before the windows are made so that they show the
// chosen language from the start.
std::wstring ReadLanguageSetting();

// The settings dialog's active tab as the file holds it.
std::int32_t ReadDialogPage();
