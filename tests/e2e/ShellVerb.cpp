#include <gtest/gtest.h>

#include "Driver.h"
#include "ShellRegistry.h"
#include "core/AppError.h"
#include "shell/win/ContextVerb.h"

namespace {

const wchar_t kFileType[] = L"VelmoraTest.Picture";
const wchar_t kVerbText[] = L"Сделать фоновой картинкой CS";
const std::wstring kTypedVerb = std::wstring(kFileType) + L"\\shell\\addtocsvelmora";
const std::wstring kSharedVerb = L"shell\\addtocsvelmora";   // below the root, for extensions without a file type

std::wstring CommandLineFor(const std::wstring& exe) { return L"\"" + exe + L"\" \"/setbg\" \"%1\""; }

// A small 24-bit BMP with a colour ramp.
std::vector<std::uint8_t> SmallBmp(int width, int height)
{
    const int stride = (width * 3 + 3) & ~3;
    const std::uint32_t imageSize = static_cast<std::uint32_t>(stride * height);
    std::vector<std::uint8_t> bmp(54 + imageSize, 0);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bmp[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, static_cast<std::uint32_t>(bmp.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(width));
    put32(22, static_cast<std::uint32_t>(height));
    bmp[26] = 1;
    bmp[28] = 24;
    put32(34, imageSize);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &bmp[54 + y * stride + x * 3];
            p[0] = static_cast<std::uint8_t>(x * 255 / width);
            p[1] = static_cast<std::uint8_t>(y * 255 / height);
            p[2] = 0x80;
        }
    return bmp;
}

class ShellVerb : public ::testing::Test {
protected:
    // The picture extensions as the test wants them: ".bmp" without a file
    // type (its verb goes below the root), ".jpg" and ".jpeg" sharing one
    // file type whose "shell" key names a default verb of its own.
    ShellVerb()
    {
        for (const wchar_t* key : {L".bmp", L".jpg", L".jpeg", L"shell", kFileType})
            registry_.Keep(HKEY_CLASSES_ROOT, key);
        for (const wchar_t* key : {L".bmp", L".jpg", L".jpeg", L"shell", kFileType})
            RegDeleteKeyTree(HKEY_CLASSES_ROOT, key);
        RegCreate(HKEY_CLASSES_ROOT, L".bmp");
        RegWriteString(HKEY_CLASSES_ROOT, L".jpg", L"", kFileType);
        RegWriteString(HKEY_CLASSES_ROOT, L".jpeg", L"", kFileType, REG_EXPAND_SZ);
        RegWriteString(HKEY_CLASSES_ROOT, std::wstring(kFileType) + L"\\shell", L"", L"open");
    }

    static void Run(const std::wstring& exe, const std::wstring& arguments)
    {
        Velmora app;
        app.Start(exe, arguments);
        ASSERT_TRUE(app.WaitExit()) << "the window stayed open after " << Narrow(arguments);
    }

    // A failing switch reports through the default error report and leaves
    // the window open.
    static void RunFailing(const GameFolder& game, const std::wstring& arguments, const std::wstring& message)
    {
        Velmora app;
        app.Start(game, arguments);
        MessageBoxInfo box;
        ASSERT_TRUE(app.WaitMessageBox(box));
        EXPECT_EQ(box.text, message);
        EXPECT_EQ(box.caption, L"CS Velmora");
        EXPECT_EQ(MessageBoxIcon(box.window), static_cast<int>(reinterpret_cast<ULONG_PTR>(IDI_ERROR)));
        PressButton(box.window, IDOK);
        HWND main = app.MainWindow();
        ASSERT_NE(main, nullptr);
        EXPECT_TRUE(app.Running());
        PostMessageW(main, WM_CLOSE, 0, 0);
        EXPECT_TRUE(app.WaitExit());
    }

    static void ExpectVerbAt(const std::wstring& verbKey, const std::wstring& exe)
    {
        const RegValue text = RegRead(HKEY_CLASSES_ROOT, verbKey, L"");
        EXPECT_EQ(text.type, static_cast<DWORD>(REG_SZ)) << Narrow(verbKey);
        EXPECT_EQ(text.data, StringBytes(kVerbText)) << Narrow(verbKey);
        const RegValue command = RegRead(HKEY_CLASSES_ROOT, verbKey + L"\\command", L"");
        EXPECT_EQ(command.type, static_cast<DWORD>(REG_SZ)) << Narrow(verbKey);
        EXPECT_EQ(command.data, StringBytes(CommandLineFor(exe))) << Narrow(command.Text());
        // Nothing else is written.
        EXPECT_EQ(RegValueNames(HKEY_CLASSES_ROOT, verbKey), std::vector<std::wstring>{L""});
        EXPECT_EQ(RegValueNames(HKEY_CLASSES_ROOT, verbKey + L"\\command"), std::vector<std::wstring>{L""});
        EXPECT_EQ(RegSubKeys(HKEY_CLASSES_ROOT, verbKey), std::vector<std::wstring>{L"command"});
        EXPECT_TRUE(RegSubKeys(HKEY_CLASSES_ROOT, verbKey + L"\\command").empty());
    }

    static void ExpectFileTypesUntouched()
    {
        EXPECT_FALSE(RegRead(HKEY_CLASSES_ROOT, L".bmp", L"").exists);
        EXPECT_EQ(RegRead(HKEY_CLASSES_ROOT, L".jpg", L"").Text(), kFileType);
        EXPECT_EQ(RegRead(HKEY_CLASSES_ROOT, L".jpeg", L"").Text(), kFileType);
        EXPECT_EQ(RegRead(HKEY_CLASSES_ROOT, std::wstring(kFileType) + L"\\shell", L"").Text(), L"open");
    }

    RegistryGuard registry_;
};

TEST_F(ShellVerb, AssociateRegistersForEveryExtensionAndRegisteringAgainFollowsTheProgram)
{
    GameFolder game;
    EXPECT_FALSE(IsContextVerbRegistered());
    Run(game.Exe(), L"/associate");
    ExpectVerbAt(kSharedVerb, game.Exe());
    ExpectVerbAt(kTypedVerb, game.Exe());
    ExpectFileTypesUntouched();
    EXPECT_TRUE(IsContextVerbRegistered());
    EXPECT_TRUE(FileExists(game.Config()));

    // Registering again, from another folder, leaves the same keys with the new path.
    const std::wstring moved = game.Root() + L"moved\\";
    CreateDirectoryW(moved.c_str(), nullptr);
    WriteBytes(moved + L"hl.exe", {});
    ASSERT_TRUE(CopyFileW(game.Exe().c_str(), (moved + L"Velmora.exe").c_str(), FALSE));
    Run(moved + L"Velmora.exe", L"/associate");
    ExpectVerbAt(kSharedVerb, moved + L"Velmora.exe");
    ExpectVerbAt(kTypedVerb, moved + L"Velmora.exe");
    ExpectFileTypesUntouched();
}

TEST_F(ShellVerb, ResetAssociatedRemovesTheRestAfterOneVerbWasDeletedOutside)
{
    GameFolder game;
    Run(game.Exe(), L"/associate");
    ASSERT_TRUE(IsContextVerbRegistered());
    RegCreate(HKEY_CLASSES_ROOT, kTypedVerb + L"\\command\\deeper\\still");
    RegCreate(HKEY_CLASSES_ROOT, kTypedVerb + L"\\another");

    // The verb removed outside the program for ".bmp" alone.
    RegDeleteKeyTree(HKEY_CLASSES_ROOT, kSharedVerb);
    EXPECT_FALSE(IsContextVerbRegistered());

    Run(game.Exe(), L"/resetassociated");
    EXPECT_FALSE(RegKeyExists(HKEY_CLASSES_ROOT, kSharedVerb));
    EXPECT_FALSE(RegKeyExists(HKEY_CLASSES_ROOT, kTypedVerb));
    EXPECT_TRUE(RegKeyExists(HKEY_CLASSES_ROOT, L"shell"));
    ExpectFileTypesUntouched();
    EXPECT_FALSE(IsContextVerbRegistered());

    // With nothing registered it does nothing visible and still closes.
    Run(game.Exe(), L"/resetassociated");
    EXPECT_FALSE(RegKeyExists(HKEY_CLASSES_ROOT, kTypedVerb));
    ExpectFileTypesUntouched();
}

TEST_F(ShellVerb, SharedVerbBelowTheRootAnswersForAnExtensionWithoutFileType)
{
    // Only the two keys the three extensions lead to: no file type carries
    // the verb for ".bmp", yet the test answers true.
    RegWriteString(HKEY_CLASSES_ROOT, kSharedVerb, L"", L"someone else's");
    RegCreate(HKEY_CLASSES_ROOT, kTypedVerb);
    EXPECT_TRUE(IsContextVerbRegistered());
    RegDeleteKeyTree(HKEY_CLASSES_ROOT, kTypedVerb);
    EXPECT_FALSE(IsContextVerbRegistered());
}

TEST_F(ShellVerb, MissingExtensionKeyIsCreatedEmpty)
{
    RegDeleteKeyTree(HKEY_CLASSES_ROOT, L".jpeg");
    EXPECT_FALSE(IsContextVerbRegistered());
    EXPECT_TRUE(RegKeyExists(HKEY_CLASSES_ROOT, L".jpeg"));
    EXPECT_TRUE(RegValueNames(HKEY_CLASSES_ROOT, L".jpeg").empty());

    // Registration and removal create it as well; its verb goes below the root.
    GameFolder game;
    RegDeleteKeyTree(HKEY_CLASSES_ROOT, L".jpeg");
    Run(game.Exe(), L"/associate");
    EXPECT_TRUE(RegValueNames(HKEY_CLASSES_ROOT, L".jpeg").empty());
    ExpectVerbAt(kSharedVerb, game.Exe());
    RegDeleteKeyTree(HKEY_CLASSES_ROOT, L".jpeg");
    Run(game.Exe(), L"/resetassociated");
    EXPECT_TRUE(RegKeyExists(HKEY_CLASSES_ROOT, L".jpeg"));
    EXPECT_FALSE(RegKeyExists(HKEY_CLASSES_ROOT, kSharedVerb));
}

TEST_F(ShellVerb, FileTypeOfAnotherTypeIsReported)
{
    RegWrite(HKEY_CLASSES_ROOT, L".jpg", L"", REG_DWORD, {1, 0, 0, 0});
    GameFolder game;
    RunFailing(game, L"/associate", L"Invalid data type for ''");
    // ".bmp" comes first and stays registered; ".jpg" stopped the rest.
    ExpectVerbAt(kSharedVerb, game.Exe());
    EXPECT_FALSE(RegKeyExists(HKEY_CLASSES_ROOT, kTypedVerb));

    // Removal gets as far: ".bmp" loses its verb before ".jpg" stops it.
    RunFailing(game, L"/resetassociated", L"Invalid data type for ''");
    EXPECT_FALSE(RegKeyExists(HKEY_CLASSES_ROOT, kSharedVerb));

    for (auto operation : {+[] { IsContextVerbRegistered(); }, +[] { RemoveContextVerb(); }}) {
        try {
            operation();
            ADD_FAILURE() << "no error";
        } catch (const AppError& e) {
            EXPECT_EQ(e.Message(), L"Invalid data type for ''");
        }
    }
}

TEST_F(ShellVerb, RefusedKeyIsReportedAsAFailedWrite)
{
    // A volatile file-type key cannot take the non-volatile "shell" key below it.
    RegDeleteKeyTree(HKEY_CLASSES_ROOT, kFileType);
    RegCreate(HKEY_CLASSES_ROOT, kFileType, true);
    GameFolder game;
    RunFailing(game, L"/associate", L"Failed to set data for ''");
    ExpectVerbAt(kSharedVerb, game.Exe());
    EXPECT_FALSE(RegKeyExists(HKEY_CLASSES_ROOT, std::wstring(kFileType) + L"\\shell"));
}

TEST_F(ShellVerb, RegisteredCommandLineConvertsThePicture)
{
    GameFolder game;
    Run(game.Exe(), L"/associate");
    const std::wstring command = RegRead(HKEY_CLASSES_ROOT, kSharedVerb + L"\\command", L"").Text();
    const std::wstring program = L"\"" + game.Exe() + L"\" ";
    ASSERT_EQ(command.compare(0, program.size(), program), 0) << Narrow(command);

    // Explorer puts the clicked file's path in place of %1.
    const std::wstring folder = game.Root() + L"My Pictures\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring picture = folder + L"summer day.bmp";
    WriteBytes(picture, SmallBmp(160, 120));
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
