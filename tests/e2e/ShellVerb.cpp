#include <gtest/gtest.h>

#include <iterator>

#include "Driver.h"
#include "Pictures.h"
#include "ShellRegistry.h"
#include "shell/win/ContextVerb.h"

namespace {

const wchar_t kFileType[] = L"VelmoraTest.Picture";
const wchar_t kVerbText[] = L"Сделать фоновой картинкой CS";
// Every picture kind the program reads.
const wchar_t* const kExtensions[] = {L".bmp", L".jpg", L".jpeg", L".png", L".gif", L".tif", L".tiff", L".webp"};
const wchar_t kUserAssociations[] = L"Software\\Classes\\SystemFileAssociations";
// Where earlier versions wrote the verb, through the machine-wide classes:
// below the file type, and below the root for an extension without one.
const std::wstring kTypedVerb = std::wstring(kFileType) + L"\\shell\\addtocsvelmora";
const std::wstring kSharedVerb = L"shell\\addtocsvelmora";

// The verb of one extension, below HKEY_CURRENT_USER.
std::wstring UserVerb(const std::wstring& extension)
{
    return std::wstring(kUserAssociations) + L"\\" + extension + L"\\shell\\addtocsvelmora";
}

std::wstring CommandLineFor(const std::wstring& exe) { return L"\"" + exe + L"\" \"/setbg\" \"%1\""; }

class ShellVerb : public ::testing::Test {
protected:
    // The picture extensions as the test wants them: ".bmp" without a file
    // type, ".jpg" and ".jpeg" sharing one file type whose "shell" key names
    // a default verb of another program; no verb of the user's yet.
    ShellVerb()
    {
        for (const wchar_t* key : {L".bmp", L".jpg", L".jpeg", L"shell", kFileType})
            registry_.Keep(HKEY_CLASSES_ROOT, key);
        registry_.Keep(HKEY_CURRENT_USER, kUserAssociations);
        for (const wchar_t* key : {L".bmp", L".jpg", L".jpeg", L"shell", kFileType})
            RegDeleteKeyTree(HKEY_CLASSES_ROOT, key);
        for (const wchar_t* extension : kExtensions)
            RegDeleteKeyTree(HKEY_CURRENT_USER, std::wstring(kUserAssociations) + L"\\" + extension);
        RegCreate(HKEY_CLASSES_ROOT, L".bmp");
        RegWriteString(HKEY_CLASSES_ROOT, L".jpg", L"", kFileType);
        RegWriteString(HKEY_CLASSES_ROOT, L".jpeg", L"", kFileType, REG_EXPAND_SZ);
        RegWriteString(HKEY_CLASSES_ROOT, std::wstring(kFileType) + L"\\shell", L"", L"open");
        RegWriteString(HKEY_CLASSES_ROOT, std::wstring(kFileType) + L"\\shell\\open\\command", L"", L"viewer \"%1\"");
    }

    static void Run(const std::wstring& exe, const std::wstring& arguments)
    {
        Velmora app;
        app.Start(exe, arguments);
        ASSERT_TRUE(app.WaitExit()) << "the window stayed open after " << Narrow(arguments);
    }

    static void ExpectVerbAt(const std::wstring& verbKey, const std::wstring& exe)
    {
        const RegValue text = RegRead(HKEY_CURRENT_USER, verbKey, L"");
        EXPECT_EQ(text.type, static_cast<DWORD>(REG_SZ)) << Narrow(verbKey);
        EXPECT_EQ(text.data, StringBytes(kVerbText)) << Narrow(verbKey);
        const RegValue command = RegRead(HKEY_CURRENT_USER, verbKey + L"\\command", L"");
        EXPECT_EQ(command.type, static_cast<DWORD>(REG_SZ)) << Narrow(verbKey);
        EXPECT_EQ(command.data, StringBytes(CommandLineFor(exe))) << Narrow(command.Text());
        // Nothing else is written.
        EXPECT_EQ(RegValueNames(HKEY_CURRENT_USER, verbKey), std::vector<std::wstring>{L""});
        EXPECT_EQ(RegValueNames(HKEY_CURRENT_USER, verbKey + L"\\command"), std::vector<std::wstring>{L""});
        EXPECT_EQ(RegSubKeys(HKEY_CURRENT_USER, verbKey), std::vector<std::wstring>{L"command"});
        EXPECT_TRUE(RegSubKeys(HKEY_CURRENT_USER, verbKey + L"\\command").empty());
    }

    static void ExpectVerbEverywhere(const std::wstring& exe)
    {
        for (const wchar_t* extension : kExtensions)
            ExpectVerbAt(UserVerb(extension), exe);
    }

    static void ExpectNoUserVerb()
    {
        for (const wchar_t* extension : kExtensions)
            EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, UserVerb(extension))) << Narrow(extension);
    }

    static void ExpectFileTypesUntouched()
    {
        EXPECT_TRUE(RegValueNames(HKEY_CLASSES_ROOT, L".bmp").empty());
        EXPECT_EQ(RegRead(HKEY_CLASSES_ROOT, L".jpg", L"").Text(), kFileType);
        EXPECT_EQ(RegRead(HKEY_CLASSES_ROOT, L".jpeg", L"").Text(), kFileType);
        EXPECT_EQ(RegRead(HKEY_CLASSES_ROOT, std::wstring(kFileType) + L"\\shell", L"").Text(), L"open");
        EXPECT_EQ(RegSubKeys(HKEY_CLASSES_ROOT, std::wstring(kFileType) + L"\\shell"), std::vector<std::wstring>{L"open"});
        EXPECT_TRUE(RegKeyExists(HKEY_CLASSES_ROOT, std::wstring(kFileType) + L"\\shell\\open\\command"));
    }

    // The verb as an earlier version left it, with its old command line.
    static void PlantEarlierVerbs()
    {
        for (const std::wstring& verb : {kTypedVerb, kSharedVerb}) {
            RegWriteString(HKEY_CLASSES_ROOT, verb, L"", kVerbText);
            RegWriteString(HKEY_CLASSES_ROOT, verb + L"\\command", L"", CommandLineFor(L"C:\\old\\Velmora.exe"));
        }
    }

    RegistryGuard registry_;
};

TEST_F(ShellVerb, AssociateRegistersForTheUserAloneAndRegisteringAgainFollowsTheProgram)
{
    GameFolder game;
    // Nothing is written to the machine-wide classes.
    const RegSnapshot machine = TakeRegSnapshot(HKEY_LOCAL_MACHINE, L"Software\\Classes");
    ASSERT_FALSE(machine.empty());
    const auto expectMachineUntouched = [&] {
        EXPECT_EQ(RegChanges(machine, TakeRegSnapshot(HKEY_LOCAL_MACHINE, L"Software\\Classes")),
                  std::vector<std::wstring>{});
    };
    EXPECT_FALSE(IsContextVerbRegistered());
    Run(game.Exe(), L"/associate");
    ExpectVerbEverywhere(game.Exe());
    expectMachineUntouched();
    EXPECT_TRUE(IsContextVerbRegistered());
    EXPECT_TRUE(FileExists(game.Config()));
    // Nothing below the file type, and no key at the classes root for ".bmp".
    EXPECT_FALSE(RegKeyExists(HKEY_CLASSES_ROOT, kTypedVerb));
    EXPECT_FALSE(RegKeyExists(HKEY_CLASSES_ROOT, L"shell"));
    ExpectFileTypesUntouched();

    // Registering again, from another folder, leaves the same keys with the new path.
    const std::wstring moved = game.Root() + L"moved\\";
    CreateDirectoryW(moved.c_str(), nullptr);
    WriteBytes(moved + L"hl.exe", {});
    ASSERT_TRUE(CopyFileW(game.Exe().c_str(), (moved + L"Velmora.exe").c_str(), FALSE));
    Run(moved + L"Velmora.exe", L"/associate");
    ExpectVerbEverywhere(moved + L"Velmora.exe");

    Run(moved + L"Velmora.exe", L"/resetassociated");
    ExpectNoUserVerb();
    EXPECT_FALSE(IsContextVerbRegistered());
    expectMachineUntouched();
}

TEST_F(ShellVerb, ResetAssociatedRemovesTheRestAfterOneVerbWasDeletedOutside)
{
    GameFolder game;
    Run(game.Exe(), L"/associate");
    ASSERT_TRUE(IsContextVerbRegistered());
    RegCreate(HKEY_CURRENT_USER, UserVerb(L".jpg") + L"\\command\\deeper\\still");
    RegCreate(HKEY_CURRENT_USER, UserVerb(L".jpg") + L"\\another");

    // The verb removed outside the program for ".bmp" alone.
    RegDeleteKeyTree(HKEY_CURRENT_USER, UserVerb(L".bmp"));
    EXPECT_FALSE(IsContextVerbRegistered());

    Run(game.Exe(), L"/resetassociated");
    ExpectNoUserVerb();
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, std::wstring(kUserAssociations) + L"\\.jpg\\shell"));
    ExpectFileTypesUntouched();
    EXPECT_FALSE(IsContextVerbRegistered());

    // With nothing registered it does nothing visible and still closes.
    Run(game.Exe(), L"/resetassociated");
    ExpectNoUserVerb();
    ExpectFileTypesUntouched();
}

TEST_F(ShellVerb, VerbOfAnEarlierVersionGoesWhenRegisteringAndWhenRemoving)
{
    // It is not this version's verb: the box shows unchecked.
    PlantEarlierVerbs();
    EXPECT_FALSE(IsContextVerbRegistered());

    GameFolder game;
    for (const wchar_t* arguments : {L"/associate", L"/resetassociated"}) {
        PlantEarlierVerbs();
        Run(game.Exe(), arguments);
        EXPECT_FALSE(RegKeyExists(HKEY_CLASSES_ROOT, kTypedVerb)) << Narrow(arguments);
        EXPECT_FALSE(RegKeyExists(HKEY_CLASSES_ROOT, kSharedVerb)) << Narrow(arguments);
        ExpectFileTypesUntouched();
    }
    ExpectNoUserVerb();
}

TEST_F(ShellVerb, TestLooksOnlyAtTheUsersKeysAndCreatesNothing)
{
    RegDeleteKeyTree(HKEY_CLASSES_ROOT, L".jpeg");
    EXPECT_FALSE(IsContextVerbRegistered());
    EXPECT_FALSE(RegKeyExists(HKEY_CLASSES_ROOT, L".jpeg"));
    for (const wchar_t* extension : kExtensions)
        EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, std::wstring(kUserAssociations) + L"\\" + extension));

    for (const wchar_t* extension : kExtensions)
        RegCreate(HKEY_CURRENT_USER, UserVerb(extension));
    EXPECT_TRUE(IsContextVerbRegistered());
    RegDeleteKeyTree(HKEY_CURRENT_USER, UserVerb(L".jpeg"));
    EXPECT_FALSE(IsContextVerbRegistered());

    // A version that knew only BMP and JPEG left the verb on those three: it
    // counts as registered (the settings dialog then registers it for all).
    for (const wchar_t* extension : {L".png", L".gif", L".tif", L".tiff", L".webp"})
        RegDeleteKeyTree(HKEY_CURRENT_USER, UserVerb(extension));
    RegCreate(HKEY_CURRENT_USER, UserVerb(L".jpeg"));
    EXPECT_TRUE(IsContextVerbRegistered());
    for (const wchar_t* extension : kExtensions)
        RegDeleteKeyTree(HKEY_CURRENT_USER, UserVerb(extension));

    // Registration and removal leave the missing extension key missing too.
    GameFolder game;
    Run(game.Exe(), L"/associate");
    ExpectVerbEverywhere(game.Exe());
    Run(game.Exe(), L"/resetassociated");
    ExpectNoUserVerb();
    EXPECT_FALSE(RegKeyExists(HKEY_CLASSES_ROOT, L".jpeg"));
    EXPECT_FALSE(RegKeyExists(HKEY_CLASSES_ROOT, L"shell"));
}

TEST_F(ShellVerb, FileTypeOfAnotherTypeStopsNothing)
{
    // Such a type never carried an earlier version's verb; the user's verb
    // does not depend on it.
    RegWrite(HKEY_CLASSES_ROOT, L".jpg", L"", REG_DWORD, {1, 0, 0, 0});
    GameFolder game;
    Run(game.Exe(), L"/associate");
    ExpectVerbEverywhere(game.Exe());
    EXPECT_TRUE(IsContextVerbRegistered());

    // ".jpeg" still names the file type, so the earlier verb below it goes.
    PlantEarlierVerbs();
    Run(game.Exe(), L"/resetassociated");
    ExpectNoUserVerb();
    EXPECT_FALSE(RegKeyExists(HKEY_CLASSES_ROOT, kTypedVerb));
    EXPECT_EQ(RegRead(HKEY_CLASSES_ROOT, L".jpg", L"").type, static_cast<DWORD>(REG_DWORD));
}

TEST_F(ShellVerb, RefusedKeyIsReportedAsAFailedWrite)
{
    // A volatile key cannot take the non-volatile "shell" key below it.
    RegCreate(HKEY_CURRENT_USER, kUserAssociations);
    RegCreate(HKEY_CURRENT_USER, std::wstring(kUserAssociations) + L"\\.jpg", true);
    GameFolder game;
    ExpectSwitchFails(game, L"/associate", L"Failed to set data for ''");
    ExpectVerbAt(UserVerb(L".bmp"), game.Exe());
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, std::wstring(kUserAssociations) + L"\\.jpg\\shell"));
    // The registration ends there: no extension after it has the verb.
    for (std::size_t i = 2; i < std::size(kExtensions); ++i)
        EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, UserVerb(kExtensions[i]))) << Narrow(kExtensions[i]);
    EXPECT_FALSE(IsContextVerbRegistered());
}

TEST_F(ShellVerb, RegisteredCommandLineConvertsThePicture)
{
    GameFolder game;
    Run(game.Exe(), L"/associate");
    const std::wstring command = RegRead(HKEY_CURRENT_USER, UserVerb(L".bmp") + L"\\command", L"").Text();
    const std::wstring program = L"\"" + game.Exe() + L"\" ";
    ASSERT_EQ(command.compare(0, program.size(), program), 0) << Narrow(command);

    // Explorer puts the clicked file's path in place of %1.
    const std::wstring folder = game.Root() + L"My Pictures\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring picture = folder + L"summer day.bmp";
    WriteBytes(picture, Bmp24(Pattern(160, 120)));
    std::wstring arguments = command.substr(program.size());
    arguments.replace(arguments.find(L"%1"), 2, picture);

    Velmora app;
    app.Start(game.Exe(), arguments);   // the same command line, program path first
    ASSERT_TRUE(app.WaitExit(std::chrono::seconds(60))) << (app.HasMessageBox() ? "an error was shown" : "");
    for (int i = 0; i < 12; ++i) {
        ASSERT_TRUE(FileExists(game.Tile(i))) << i;
        const auto tile = ReadBytes(game.Tile(i));
        ASSERT_GT(tile.size(), 18u) << i;
        EXPECT_EQ(tile[2], 2) << i;    // uncompressed true-colour
        EXPECT_EQ(tile[16], 24) << i;
    }
}

}  // namespace
