/*
 * Checks desktop shortcut creation both from outside and from inside: the program is run with
 * "/placeshortcut" and the link file it leaves is parsed, while the shortcut functions are also
 * called directly in the test process. Both routes find the desktop through the current user's
 * "Desktop" registry value, so the tests steer them by rewriting that value. The fixture hands the
 * affected keys to its registry guard before a test body runs. Failure tests also look at the disk
 * afterwards, since an error message alone would not show what was left there.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "Driver.h"
#include "ShellLinkReader.h"
#include "ShellRegistry.h"
#include "UnixTools.h"
#include "core/AppError.h"
#include "shell/win/Shortcut.h"

namespace {

// ExpectShortcutTo compares this with the link character for character, so a new wording in the
// program has to be repeated here.
const wchar_t kDescription[] = L"Программа для смены фоновой картинки CS";

// A second installation inside the game folder; returns its Velmora.exe.
std::wstring MovedCopy(const GameFolder& game)
{
    const std::wstring root = game.Root() + L"moved\\";
    CreateDirectoryW(root.c_str(), nullptr);
    WriteBytes(root + L"hl.exe", {});
    CopyFileW(game.Exe().c_str(), (root + L"Velmora.exe").c_str(), FALSE);
    return root + L"Velmora.exe";
}

// Ignores case, as Windows file names do, but compares text only: a short 8.3 name and its long
// form count as different.
bool SamePath(const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) == 0; }

class ShellShortcut : public ::testing::Test {
protected:
    // Wine's shell rewrites "Shell Folders" from "User Shell Folders" when
    // its desktop process starts; start it now, not in the middle of a test.
    static void SetUpTestSuite() { GetDesktopWindow(); }

    ShellShortcut()
    {
        // Keep has to come before the first change to these keys; the constructor body runs ahead
        // of the test body, where TestDesktop and the registry writes are.
        registry_.Keep(HKEY_CURRENT_USER, kShellFolders);
        registry_.Keep(HKEY_CURRENT_USER, kUserShellFolders);
    }

    void RunSwitch(const GameFolder& game, const std::wstring& workDir = L"") { RunSwitch(game.Exe(), workDir); }
    void RunSwitch(const std::wstring& exe, const std::wstring& workDir = L"")
    {
        Velmora app;
        app.Start(exe, L"/placeshortcut", workDir);
        // A failed ASSERT leaves only this helper, not the calling test, which goes on to its own
        // checks.
        ASSERT_TRUE(app.WaitExit()) << "the window stayed open";
    }

    void ExpectShortcutTo(const std::wstring& linkPath, const GameFolder& game) { ExpectShortcutTo(linkPath, game.Exe()); }
    void ExpectShortcutTo(const std::wstring& linkPath, const std::wstring& exe)
    {
        ASSERT_TRUE(FileExists(linkPath)) << Narrow(linkPath);
        // Parses the raw bytes of the file, so the result does not depend on the shell resolving
        // the link.
        const ShellLinkInfo link = ReadShellLink(ReadBytes(linkPath));
        ASSERT_TRUE(link.valid);
        EXPECT_TRUE(SamePath(link.targetPath, exe)) << Narrow(link.targetPath);
        EXPECT_EQ(link.description, kDescription);
        // The remaining fields must stay empty: the link carries just a target and a description.
        EXPECT_EQ(link.arguments, L"");
        EXPECT_EQ(link.workingFolder, L"");
        EXPECT_EQ(link.iconLocation, L"");
        EXPECT_EQ(link.hotKey, 0);
    }

    RegistryGuard registry_;
};

TEST_F(ShellShortcut, SwitchReplacesTheShortcutAndCloses)
{
    GameFolder game;
    const TestDesktop desktop(game.Root() + L"Desktop");
    const std::wstring link = desktop.Shortcut();
    // Plain text is no valid link, so the check below passes only if the file was really replaced.
    WriteText(link, "not a shortcut");
    RunSwitch(game);
    ExpectShortcutTo(link, game);
    EXPECT_TRUE(FileExists(game.Config()));

    // The program moved: running the switch again aims the link at the new place.
    const std::wstring moved = MovedCopy(game);
    RunSwitch(moved);
    ExpectShortcutTo(link, moved);
}

TEST_F(ShellShortcut, PresenceAndRemovalConcernOnlyTheFileOfThatName)
{
    GameFolder game;
    const TestDesktop desktop(game.Root() + L"Desktop");
    const std::wstring link = desktop.Shortcut();
    EXPECT_EQ(DesktopShortcutPath(), link);
    EXPECT_FALSE(IsDesktopShortcutPresent());

    // Presence goes by name alone; the content is never parsed as a link.
    WriteText(link, "any content counts");
    WriteText(desktop.Folder() + L"\\My CS.lnk", "renamed by the user");
    EXPECT_TRUE(IsDesktopShortcutPresent());
    RemoveDesktopShortcut();
    EXPECT_FALSE(FileExists(link));
    EXPECT_TRUE(FileExists(desktop.Folder() + L"\\My CS.lnk"));
    EXPECT_FALSE(IsDesktopShortcutPresent());
    RemoveDesktopShortcut();   // nothing there: says nothing

    // A folder bearing the shortcut's name is not a shortcut: it must not count as present, and
    // removal must leave it standing.
    ASSERT_TRUE(CreateDirectoryW(link.c_str(), nullptr));
    EXPECT_FALSE(IsDesktopShortcutPresent());
    RemoveDesktopShortcut();
    EXPECT_NE(GetFileAttributesW(link.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(ShellShortcut, DesktopValueIsTakenAsStoredUpToItsFirstZero)
{
    GameFolder game;
    // A folder literally named after a variable: the value is not expanded.
    const std::wstring desktop = game.Root() + L"%WINDIR%";
    CreateDirectoryW(desktop.c_str(), nullptr);
    for (DWORD type : {REG_SZ, REG_EXPAND_SZ}) {
        // The stored data becomes "...%WINDIR%", a zero, "\elsewhere", a zero. Reading must stop
        // at the first zero, giving "...%WINDIR%\CS Velmora.lnk" for either string type.
        std::vector<BYTE> data = StringBytes(desktop);
        const std::vector<BYTE> tail = StringBytes(L"\\elsewhere");
        data.insert(data.end(), tail.begin(), tail.end());
        RegWrite(HKEY_CURRENT_USER, kShellFolders, L"Desktop", type, data);
        EXPECT_EQ(DesktopShortcutPath(), desktop + L"\\CS Velmora.lnk") << type;
    }
    RunSwitch(game);
    ExpectShortcutTo(desktop + L"\\CS Velmora.lnk", game);
}

TEST_F(ShellShortcut, NoDesktopValueMeansTheUsersOwnDesktopFolder)
{
    // The folder the shell itself shows as the desktop, named by "User Shell Folders".
    GameFolder game;
    const std::wstring desktop = game.Root() + L"Real Desktop";
    CreateDirectoryW(desktop.c_str(), nullptr);
    RegWriteString(HKEY_CURRENT_USER, kUserShellFolders, L"Desktop", desktop, REG_EXPAND_SZ);
    // Four ways to have no usable value: missing, empty as either string type, and the whole key
    // gone. The key is deleted last because the steps run in sequence on the same registry state.
    const std::function<void()> setups[] = {
        [] { RegDeleteValueAt(HKEY_CURRENT_USER, kShellFolders, L"Desktop"); },
        [] { RegWriteString(HKEY_CURRENT_USER, kShellFolders, L"Desktop", L""); },
        [] { RegWriteString(HKEY_CURRENT_USER, kShellFolders, L"Desktop", L"", REG_EXPAND_SZ); },
        [] { RegDeleteKeyTree(HKEY_CURRENT_USER, kShellFolders); },
    };
    for (const auto& setup : setups) {
        setup();
        EXPECT_EQ(DesktopShortcutPath(), desktop + L"\\CS Velmora.lnk");
    }

    // Started with its current folder on drive C:, the program still writes
    // to the desktop, not to C:\CS Velmora.lnk.
    const std::wstring root = L"C:\\CS Velmora.lnk";
    // A leftover from an earlier run would fail the check for this file below.
    DeleteFileW(root.c_str());
    RegDeleteKeyTree(HKEY_CURRENT_USER, kShellFolders);
    // With an empty desktop path the link name would be "\CS Velmora.lnk", which Windows resolves
    // against the current drive; starting on C: makes that mistake visible as the file in root.
    RunSwitch(game, L"C:\\windows\\");
    ExpectShortcutTo(desktop + L"\\CS Velmora.lnk", game);
    EXPECT_FALSE(FileExists(root));
    DeleteFileW(root.c_str());
}

TEST_F(ShellShortcut, DesktopValueOfAnotherTypeIsReported)
{
    GameFolder game;
    const TestDesktop desktop(game.Root() + L"Desktop");
    RegWrite(HKEY_CURRENT_USER, kShellFolders, L"Desktop", REG_DWORD, {1, 0, 0, 0});
    ExpectSwitchFails(game, L"/placeshortcut", L"Invalid data type for 'Desktop'");
    EXPECT_FALSE(FileExists(desktop.Shortcut()));

    // The data is a valid folder path this time, so only the type can be the reason for the error.
    for (DWORD type : {REG_BINARY, REG_MULTI_SZ, REG_NONE}) {
        RegWrite(HKEY_CURRENT_USER, kShellFolders, L"Desktop", type, StringBytes(desktop.Folder()));
        try {
            DesktopShortcutPath();
            ADD_FAILURE() << "no error for type " << type;
        } catch (const AppError& e) {
            EXPECT_EQ(e.Message(), L"Invalid data type for 'Desktop'") << type;
        }
    }
}

TEST_F(ShellShortcut, MissingShellLinkObjectIsReported)
{
    const std::wstring server = L"CLSID\\{00021401-0000-0000-C000-000000000046}\\InprocServer32";
    // A guard of its own, because the fixture's covers only current-user keys.
    RegistryGuard classes;
    classes.Keep(HKEY_CLASSES_ROOT, server);
    // The class stays registered but its default value names a DLL that does not exist, so
    // creating the object fails at loading.
    RegWriteString(HKEY_CLASSES_ROOT, server, L"", L"C:\\nowhere\\missing.dll");

    GameFolder game;
    const TestDesktop desktop(game.Root() + L"Desktop");
    ExpectSwitchFails(game, L"/placeshortcut", L"Cannot create the shell link object.");
    EXPECT_FALSE(FileExists(desktop.Shortcut()));
}

TEST_F(ShellShortcut, ShortcutThatCannotBeSavedIsReported)
{
    GameFolder game;
    const TestDesktop testDesktop(game.Root() + L"Desktop");
    const std::wstring desktop = testDesktop.Folder();
    const std::wstring link = testDesktop.Shortcut();
    // The scope returned by setup holds the lock while the program runs; check runs after its
    // release.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<ImmutableScope>()> setup;
        std::function<void()> check;
    };
    // The order matters little: the first case removes the folder, and each later one creates it
    // again, ignoring the failure if it already exists.
    const Case cases[] = {
        {"desktop folder missing", [&] { RemoveDirectoryW(desktop.c_str()); return nullptr; },
         [&] { EXPECT_EQ(GetFileAttributesW(desktop.c_str()), INVALID_FILE_ATTRIBUTES); }},
        {"desktop folder takes no new file",
         [&] {
             CreateDirectoryW(desktop.c_str(), nullptr);
             return std::make_unique<ImmutableScope>(desktop);
         },
         [&] { EXPECT_FALSE(FileExists(link)); }},
        {"shortcut file cannot be written",
         [&] {
             CreateDirectoryW(desktop.c_str(), nullptr);
             // The old text must survive, proving that a failed save does not truncate the
             // existing file.
             WriteText(link, "an earlier shortcut");
             return std::make_unique<ImmutableScope>(link);
         },
         [&] { EXPECT_EQ(ReadText(link), "an earlier shortcut"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The inner block ends the lock before the check and the deletion, which an immutable
            // file would refuse.
            const auto locked = c.setup();
            ExpectSwitchFails(game, L"/placeshortcut", L"Cannot create file \"" + link + L"\". ");
        }
        c.check();
        DeleteFileW(link.c_str());
    }
}

}  // namespace
