#include <gtest/gtest.h>

#include <memory>

#include "Driver.h"
#include "Form2Driver.h"
#include "UnixTools.h"
#include "core/win/Handles.h"
#include "ui/Form2.h"
#include "ui/InputBox.h"

namespace {

// An interactive run that the user ends by closing the main window.
void RunAndClose(const GameFolder& game)
{
    Velmora app;
    app.Open(game);
    ASSERT_TRUE(app.Close());
}

// Closes the main window; a run that ends with no message box passes.
void ExpectCleanExit(Velmora& app, HWND main)
{
    PostMessageW(main, WM_CLOSE, 0, 0);
    app.ExpectExit(std::chrono::seconds(10));
}

void UseFakeGame(const GameFolder& game)
{
    ASSERT_TRUE(CopyFileW((TestProgramFolder() + L"FakeHl.exe").c_str(), (game.Root() + L"hl.exe").c_str(), FALSE));
}

// Chooses "Запустить CS" and returns what the stand-in game recorded of its
// start (its command line, then its folder); empty when it did not start.
std::wstring StartTheGame(const GameFolder& game, HWND main)
{
    ChooseMenuItem(main, L"Запустить CS");
    const std::wstring record = game.Root() + L"hl-run.txt";
    if (WaitUntil([&] { return FileExists(record) && !ReadText(record).empty(); }))
        return Widen(ReadText(record));
    ADD_FAILURE() << "the game was not started";
    return {};
}

}  // namespace

TEST(Configuration, FirstRunWritesTheNineteenKeysInOrder)
{
    GameFolder game;
    RunAndClose(game);
    EXPECT_EQ(ReadText(game.Config()), DefaultsFile());
}

// A file as a user may have edited it, and the file as the close step leaves
// it: every value read by its conversion and written back normalised, the
// missing keys added with their defaults, all else kept in place.
TEST(Configuration, ValuesAreReadByTheirConversionsAndWrittenBackNormalised)
{
    const struct {
        const char* name;
        const char* file;
        const char* saved;
    } cases[] = {
        {"conversions of every key",
         "[Other]\r\n"
         "Colors=1\r\n"
         "[Config]\r\n"
         "Page=2\r\n"
         "Flip=2\r\n"
         "Colors=261\r\n"
         "Text=yes\r\n"
         "Text_value=\r\n"
         "font.color=$FF\r\n"
         "font.name=ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn\r\n"
         "font.size=-$10\r\n"
         "font.style=17\r\n"
         "textpos.x=0x7FFFFFFF\r\n"
         "textpos.y=3.0\r\n"
         "Extra=kept\r\n"
         "RunParam=\r\n"
         "Brightness=200\r\n"
         "Contrast=0\r\n"
         "RunParamEn=abc\r\n"
         "AutoRotate=0\r\n"
         "Smooth=-1\r\n"
         "[pr:Mine]\r\n"
         "Colors=2\r\n",
         "[Other]\r\n"
         "Colors=1\r\n"
         "[Config]\r\n"
         "Page=2\r\n"
         "Flip=1\r\n"
         "Colors=5\r\n"
         "Text=0\r\n"
         "Text_value=\r\n"
         "font.color=255\r\n"
         "font.name=ABCDEFGHIJKLMNOPQRSTUVWXYZabcde\r\n"
         "font.size=-16\r\n"
         "font.style=17\r\n"
         "textpos.x=2147483647\r\n"
         "textpos.y=15\r\n"
         "Extra=kept\r\n"
         "RunParam=\r\n"
         "Brightness=200\r\n"
         "Contrast=0\r\n"
         "RunParamEn=1\r\n"
         "AutoRotate=0\r\n"
         "Smooth=1\r\n"
         "Framing=0\r\n"
         "FitColor=0\r\n"
         "CropX=50\r\n"
         "CropY=50\r\n"
         "HdWidth=0\r\n"
         "HdHeight=0\r\n"
         "LastPicture=\r\n"
         "[pr:Mine]\r\n"
         "Colors=2\r\n"},
        {"more conversion edges and missing keys",
         "[CONFIG]\r\n"
         "FLIP=1\r\n"
         "Colors=-1\r\n"
         "Text=0x10\r\n"
         "font.style=257\r\n"
         "font.color=0xFFFFFFFF\r\n"
         "font.size=2147483648\r\n"
         "textpos.x=- 5\r\n"
         "textpos.y=+5\r\n"
         "Brightness=x3\r\n"
         "Contrast=$3\r\n"
         "RunParamEn=0\r\n"
         "KEEPASPECT=0x10\r\n",
         "[CONFIG]\r\n"
         "FLIP=1\r\n"
         "Colors=255\r\n"
         "Text=1\r\n"
         "font.style=1\r\n"
         "font.color=-1\r\n"
         "font.size=12\r\n"
         "textpos.x=15\r\n"
         "textpos.y=5\r\n"
         "Brightness=3\r\n"
         "Contrast=3\r\n"
         "RunParamEn=0\r\n"
         // An earlier version's switch is no longer written; on, it reads as fill.
         "KEEPASPECT=0x10\r\n"
         "Text_value=\r\n"
         "font.name=Arial\r\n"
         "RunParam=- console -game cstrike -w 800 -gl -noforcemaccel -noforcemparms -noforcemsbd\r\n"
         "AutoRotate=1\r\n"
         "Smooth=0\r\n"
         "Framing=1\r\n"
         "FitColor=0\r\n"
         "CropX=50\r\n"
         "CropY=50\r\n"
         "HdWidth=0\r\n"
         "HdHeight=0\r\n"
         "LastPicture=\r\n"},
        {"unreadable numbers take their defaults",
         "[Config]\r\n"
         "Flip=true\r\n"
         "Colors=abc\r\n"
         "Text=\r\n"
         "font.color=1e3\r\n"
         "font.size=0x\r\n"
         "font.style=-\r\n"
         "textpos.x=99999999999\r\n"
         "textpos.y=0x100000000\r\n"
         "Brightness=3.0\r\n"
         "Contrast=\r\n"
         "RunParamEn=yes\r\n"
         "AutoRotate=no\r\n",
         "[Config]\r\n"
         "Flip=0\r\n"
         "Colors=4\r\n"
         "Text=0\r\n"
         "font.color=16777215\r\n"
         "font.size=12\r\n"
         "font.style=0\r\n"
         "textpos.x=15\r\n"
         "textpos.y=15\r\n"
         "Brightness=50\r\n"
         "Contrast=3\r\n"
         "RunParamEn=1\r\n"
         "AutoRotate=1\r\n"
         "Text_value=\r\n"
         "font.name=Arial\r\n"
         "RunParam=- console -game cstrike -w 800 -gl -noforcemaccel -noforcemparms -noforcemsbd\r\n"
         "Smooth=0\r\n"
         "Framing=0\r\n"
         "FitColor=0\r\n"
         "CropX=50\r\n"
         "CropY=50\r\n"
         "HdWidth=0\r\n"
         "HdHeight=0\r\n"
         "LastPicture=\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameFolder game;
        WriteText(game.Config(), c.file);
        RunAndClose(game);
        EXPECT_EQ(ReadText(game.Config()), c.saved);
    }
}

TEST(Configuration, LongCaptionIsCutToWhatOneReadHolds)
{
    GameFolder game;
    std::string caption;
    for (int i = 0; i < 3000; ++i)
        caption += static_cast<char>('a' + i % 26);
    WriteText(game.Config(), "[Config]\r\nText_value=" + caption + "\r\n");
    RunAndClose(game);
    const std::string file = ReadText(game.Config());
    EXPECT_NE(file.find("Text_value=" + caption.substr(0, 2047) + "\r\n"), std::string::npos);
    EXPECT_EQ(file.find(caption.substr(0, 2048)), std::string::npos);
}

// The suite runs under a Russian and under a Western locale; Wine takes the
// code page from it.
TEST(Configuration, RunsUnderTheCodePageOfItsLocale)
{
    wchar_t locale[64] = L"";
    // The code page's locale: LC_ALL, or LANG when a suite gives Windows'
    // display language a locale of its own.
    if (!GetEnvironmentVariableW(L"LC_ALL", locale, 64))
        GetEnvironmentVariableW(L"LANG", locale, 64);
    const UINT expected = std::wstring(locale).rfind(L"en_US", 0) == 0 ? 1252 : 1251;
    EXPECT_EQ(GetACP(), expected) << Narrow(locale);
}

// A file of an earlier version is in the ANSI code page: what is read reaches
// the program as the right letters and is written back as the same bytes. A
// file that the save has to make anew is Unicode.
TEST(Configuration, AnsiFileStaysInTheSystemCodePage)
{
    // "Привет" and "-игра" in Windows-1251, "Grüße" and "-été" in Windows-1252.
    const bool western = GetACP() == 1252;
    const std::string hello = western ? "Gr\xFC\xDF" "e" : "\xCF\xF0\xE8\xE2\xE5\xF2";
    const std::string parameter = western ? "-\xE9t\xE9" : "-\xE8\xE3\xF0\xE0";
    const std::wstring helloText = western ? L"Grüße" : L"Привет";
    const std::wstring parameterText = western ? L"-été" : L"-игра";
    for (bool fileRemovedBeforeSave : {false, true}) {
        SCOPED_TRACE(fileRemovedBeforeSave);
        GameFolder game;
        UseFakeGame(game);
        const std::string original = "[Config]\r\nText_value=" + hello + "\r\nRunParam=" + parameter + "\r\n";
        WriteText(game.Config(), original);
        Velmora app;
        HWND main = app.Open(game);
        const std::wstring started = StartTheGame(game, main);
        ASSERT_FALSE(started.empty());
        EXPECT_NE(started.find(L" " + parameterText + L"\n"), std::wstring::npos) << Narrow(started);
        if (fileRemovedBeforeSave)
            ASSERT_TRUE(DeleteFileW(game.Config().c_str()));
        ASSERT_TRUE(app.Close());
        const std::string file = ReadText(game.Config());
        if (fileRemovedBeforeSave)
            EXPECT_EQ(file.substr(0, 2), "\xFF\xFE");
        else
            EXPECT_EQ(file.substr(0, original.size()), original);
        const std::wstring text = ConfigText(file);
        EXPECT_EQ(ConfigValue(text, L"Config", L"Text_value"), helloText);
        EXPECT_EQ(ConfigValue(text, L"Config", L"RunParam"), parameterText);
    }
}

// Text typed in the settings dialog reaches the file that the first save
// makes, and comes back from it whole, whatever the system's code page.
TEST(Configuration, CyrillicTextSurvivesASaveAndALoadOnAnySystem)
{
    const std::wstring caption = L"Привет, мир! Ёё Ґ";
    const std::wstring parameter = L"-игра";
    GameFolder game;
    UseFakeGame(game);
    {
        Velmora app;
        const HWND main = app.Open(game);
        const HWND form = OpenSettings(app, main);
        ASSERT_NE(form, nullptr);
        SetText(DialogItem(form, form2::kEdit2), caption);
        SetText(DialogItem(form, form2::kEdit1), L"-game cstrike " + parameter);
        ASSERT_TRUE(CloseSettings(form, CloseWay::Button1));
        ASSERT_TRUE(app.Close());
    }
    const std::string file = ReadText(game.Config());
    EXPECT_EQ(file.substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(ConfigValue(ConfigText(file), L"Config", L"Text_value"), caption);

    Velmora app;
    const HWND main = app.Open(game);
    const HWND form = OpenSettings(app, main);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(WindowText(DialogItem(form, form2::kEdit2)), caption);
    ASSERT_TRUE(CloseSettings(form, CloseWay::Button1));
    const std::wstring started = StartTheGame(game, main);
    ASSERT_FALSE(started.empty());
    EXPECT_NE(started.find(L"-game cstrike " + parameter + L"\n"), std::wstring::npos) << Narrow(started);
    ASSERT_TRUE(app.Close());
}

// A file that cannot be written is still read; the close reports the refused
// write, leaves the file as it was, and the program ends after the report.
TEST(Configuration, UnwritableFileIsReadButNotWritten)
{
    enum class Lock { ImmutableFile, ReadOnlyAttribute, ImmutableFolderWithoutFile };
    for (Lock lock : {Lock::ImmutableFile, Lock::ReadOnlyAttribute, Lock::ImmutableFolderWithoutFile}) {
        SCOPED_TRACE(static_cast<int>(lock));
        GameFolder game;
        UseFakeGame(game);
        const std::string original = "[Config]\r\nColors=1\r\nRunParam=-game readonly\r\nRunParamEn=1\r\n";
        if (lock != Lock::ImmutableFolderWithoutFile)
            WriteText(game.Config(), original);
        if (lock == Lock::ReadOnlyAttribute)
            SetFileAttributesW(game.Config().c_str(), FILE_ATTRIBUTE_READONLY);
        std::unique_ptr<ImmutableScope> locked;
        if (lock == Lock::ImmutableFile)
            locked = std::make_unique<ImmutableScope>(game.Config());
        if (lock == Lock::ImmutableFolderWithoutFile)
            locked = std::make_unique<ImmutableScope>(game.Root());

        Velmora app;
        HWND main = app.Open(game);
        if (lock != Lock::ImmutableFolderWithoutFile) {
            const std::wstring started = StartTheGame(game, main);
            ASSERT_FALSE(started.empty());
            EXPECT_NE(started.find(L"-game readonly"), std::wstring::npos);
        }

        PostMessageW(main, WM_CLOSE, 0, 0);
        ASSERT_TRUE(ExpectBoxAndPressOk(app, {L"Unable to write to " + game.Config() + L"."}));
        EXPECT_TRUE(app.WaitExit());
        if (lock == Lock::ImmutableFolderWithoutFile)
            EXPECT_FALSE(FileExists(game.Config()));
        else
            EXPECT_EQ(ReadText(game.Config()), original);
        SetFileAttributesW(game.Config().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

// Nothing of the file is kept between operations: what another program wrote
// after the load is still there after the save, apart from the keys the save
// writes itself.
TEST(Configuration, SaveSeesEditsMadeSinceTheLoad)
{
    GameFolder game;
    WriteText(game.Config(), "[Config]\r\nColors=2\r\n");
    Velmora app;
    HWND main = app.Open(game);
    ASSERT_TRUE(WaitInteractive(app, main));
    WriteText(game.Config(), "[Config]\r\nColors=3\r\nPage=1\r\n[pr:Late]\r\nColors=5\r\n");
    ASSERT_TRUE(app.Close());
    const std::string file = ReadText(game.Config());
    EXPECT_EQ(file.substr(0, file.find("Flip=")), "[Config]\r\nColors=2\r\nPage=1\r\n") << file;
    EXPECT_NE(file.find("\r\n[pr:Late]\r\nColors=5\r\n"), std::string::npos) << file;
}

// A save that would put back the bytes the file holds writes nothing: the
// file keeps its time too, and a file that cannot be written is no error then.
TEST(Configuration, SaveThatChangesNothingWritesNothing)
{
    const std::string defaults = kDefaults.substr(kDefaults.find("\r\n") + 2);
    const std::string file = UnicodeFile(Widen("[Config]\r\nPage=2\r\n" + defaults + "[Notes]\r\nkept=1\r\n"));
    const struct {
        const char* name;
        bool dialog;
        bool immutable;
    } cases[] = {
        {"the main window's close", false, false},
        {"the dialog's close, then the main window's", true, false},
        {"both closes, the file immutable", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameFolder game;
        WriteText(game.Config(), file);
        {
            FileHandle handle(CreateFileW(game.Config().c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                          OPEN_EXISTING, 0, nullptr));
            const FILETIME old{0x5A5A0000, 0x01C08E00};  // early in 2001
            ASSERT_TRUE(SetFileTime(handle.get(), nullptr, nullptr, &old));
        }
        WIN32_FILE_ATTRIBUTE_DATA before{};
        ASSERT_TRUE(GetFileAttributesExW(game.Config().c_str(), GetFileExInfoStandard, &before));
        std::unique_ptr<ImmutableScope> locked;
        if (c.immutable)
            locked = std::make_unique<ImmutableScope>(game.Config());
        Velmora app;
        HWND main = app.Open(game);
        if (c.dialog) {
            HWND form = OpenSettings(app, main);
            ASSERT_NE(form, nullptr);
            ASSERT_TRUE(CloseSettings(form, CloseWay::Button1));
        } else {
            ASSERT_TRUE(WaitInteractive(app, main));
        }
        ExpectCleanExit(app, main);
        locked.reset();
        EXPECT_EQ(ReadText(game.Config()), file);
        WIN32_FILE_ATTRIBUTE_DATA after{};
        ASSERT_TRUE(GetFileAttributesExW(game.Config().c_str(), GetFileExInfoStandard, &after));
        EXPECT_EQ(CompareFileTime(&after.ftLastWriteTime, &before.ftLastWriteTime), 0);
    }
}

// On a full disk the save cannot write the file: it says so, and the file is
// byte for byte what it was, another program's section and all, or is still
// not there; no work file is left behind, beside it or in the temporary
// folder.
TEST(Configuration, FullDiskLeavesTheFileAsItWas)
{
    const std::string original =
        "[Other]\r\nkept=yes\r\n[Config]\r\nColors=1\r\nRunParam=-game full\r\n[pr:Day]\r\nColors=4\r\n";
    for (bool withFile : {true, false}) {
        SCOPED_TRACE(withFile);
        GameFolder game;
        const std::vector<std::wstring> scratch = ScratchFiles();
        FullDiskGame disk(game, withFile ? original : "");
        const std::vector<std::wstring> entries = FolderEntries(disk.Root());
        Velmora app;
        HWND main = app.Open(disk.Exe());
        ASSERT_TRUE(WaitInteractive(app, main));
        PostMessageW(main, WM_CLOSE, 0, 0);
        ASSERT_TRUE(ExpectBoxAndPressOk(app, {L"Unable to write to " + disk.Config() + L"."}));
        EXPECT_TRUE(app.WaitExit());
        if (withFile)
            EXPECT_EQ(ReadText(disk.Config()), original);
        else
            EXPECT_FALSE(FileExists(disk.Config()));
        EXPECT_EQ(FolderEntries(disk.Root()), entries);
        EXPECT_EQ(ScratchFiles(), scratch);
    }
}

// A game folder whose path is too long for the ordinary form of the file
// calls: the settings, the dialog's tab and a preset are saved with no
// message, and the next run reads them all back.
TEST(Configuration, LongGameFolderKeepsSettingsAndPresets)
{
    const std::wstring caption = L"Длинный путь";
    for (std::size_t length : {300u, 1000u}) {
        SCOPED_TRACE(length);
        GameFolder game;
        const std::vector<std::wstring> scratch = ScratchFiles();
        const std::wstring root = MakeLongFolder(game.Root(), length);
        const std::wstring exe = root + L"Velmora.exe";
        ASSERT_TRUE(CopyFileW(Extended(game.Exe()).c_str(), Extended(exe).c_str(), FALSE));
        ASSERT_TRUE(CopyFileW(Extended(TestProgramFolder() + L"FakeHl.exe").c_str(), Extended(root + L"hl.exe").c_str(),
                              FALSE));
        {
            Velmora app;
            const HWND main = app.Open(exe, L"", game.Root());
            const HWND form = OpenSettings(app, main);
            ASSERT_NE(form, nullptr);
            ClickTab(DialogItem(form, form2::kPageControl1), app.Pid(), 1);
            ASSERT_TRUE(WaitUntil([&] { return SelectedTab(form) == 1; }));
            SetText(DialogItem(form, form2::kEdit2), caption);
            Click(DialogItem(form, form2::kRadioButton1 + 1));
            ASSERT_TRUE(WaitUntil([&] { return IsChecked(DialogItem(form, form2::kRadioButton1 + 1)); }));
            Click(DialogItem(form, form2::kButton4));
            HWND input = WaitInputBox(app);
            ASSERT_NE(input, nullptr);
            SetText(GetDlgItem(input, kInputBoxEditId), L"Ночь");
            ASSERT_TRUE(Dismiss(input));
            Settle(form);
            EXPECT_FALSE(app.HasMessageBox());
            EXPECT_EQ(ComboItems(DialogItem(form, form2::kComboBox1)), std::vector<std::wstring>{L"Ночь"});
            ASSERT_TRUE(CloseSettings(form, CloseWay::Button1));
            ExpectCleanExit(app, main);
        }
        EXPECT_EQ(FolderEntries(root), (std::vector<std::wstring>{L"Velmora.cfg", L"Velmora.exe", L"hl.exe"}));
        EXPECT_EQ(ScratchFiles(), scratch);
        const std::wstring text = ConfigText(ReadText(Extended(root + L"Velmora.cfg")));
        EXPECT_EQ(ConfigValue(text, L"Config", L"Text_value"), caption);
        EXPECT_EQ(ConfigValue(text, L"Config", L"Page"), L"1");
        EXPECT_EQ(ConfigValue(text, L"pr:Ночь", L"Colors"), L"2");

        Velmora app;
        const HWND main = app.Open(exe, L"", game.Root());
        const HWND form = OpenSettings(app, main);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(SelectedTab(form), 1);
        EXPECT_EQ(WindowText(DialogItem(form, form2::kEdit2)), caption);
        EXPECT_TRUE(IsChecked(DialogItem(form, form2::kRadioButton1 + 1)));
        EXPECT_EQ(ComboItems(DialogItem(form, form2::kComboBox1)), std::vector<std::wstring>{L"Ночь"});
        ASSERT_TRUE(CloseSettings(form, CloseWay::Button1));
        ExpectCleanExit(app, main);
    }
}
