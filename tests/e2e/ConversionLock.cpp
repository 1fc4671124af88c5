#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>

#include "Driver.h"
#include "Form2Driver.h"
#include "Pictures.h"
#include "core/LockName.h"
#include "core/win/CanonicalPath.h"
#include "core/win/Handles.h"

namespace {

const wchar_t kWaiting[] = L"Ожидание окончания другой обработки...";

Image Solid(std::uint32_t colour)
{
    Image picture(16, 12, colour);
    return picture;
}

// The colour every pixel of every tile has, or nullopt when the tiles are
// not all one colour (a set mixed from two pictures).
std::optional<std::uint32_t> OneColour(const GameFolder& game)
{
    std::optional<std::uint32_t> colour;
    for (int t = 0; t < 12; ++t) {
        const std::vector<std::uint8_t> tga = ReadBytes(game.Tile(t));
        if (tga.size() <= 18)
            return std::nullopt;
        for (std::size_t i = 18; i + 2 < tga.size(); i += 3) {
            const std::uint32_t c = PackRgb(tga[i + 2], tga[i + 1], tga[i]);
            if (!colour)
                colour = c;
            else if (*colour != c)
                return std::nullopt;
        }
    }
    return colour;
}

// The lock a running conversion of `game` takes, held by the test.
KernelHandle HoldLock(const GameFolder& game)
{
    KernelHandle mutex(CreateMutexW(nullptr, TRUE, BackgroundLockName(CanonicalFolder(game.Background())).c_str()));
    EXPECT_TRUE(mutex);
    return mutex;
}

// Writes a key of the configuration file as another run of the program
// does: under the file's lock, through the profile functions.
bool WriteKeyAsAnotherRun(const GameFolder& game, const std::wstring& section, const std::wstring& key,
                          const std::wstring& value)
{
    KernelHandle lock(CreateMutexW(nullptr, FALSE, ConfigLockName(CanonicalFile(game.Config())).c_str()));
    const DWORD waited = lock ? WaitForSingleObject(lock.get(), 60000) : WAIT_FAILED;
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED)
        return false;
    const bool written =
        WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), game.Config().c_str());
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, game.Config().c_str());
    ReleaseMutex(lock.get());
    return written;
}

// Starts a /setbg run of the picture while the test holds the folder's lock;
// false when the run does not say that it waits.
bool StartWaiting(Velmora& app, const GameFolder& game, const std::wstring& picture)
{
    app.Start(game, L"/setbg \"" + picture + L"\"");
    return app.WaitStatus(kWaiting);
}

DWORD WINAPI TakeAndEnd(void* name)
{
    CreateMutexW(nullptr, TRUE, static_cast<const wchar_t*>(name));
    return 0;  // the thread ends holding the mutex: it is abandoned
}

}  // namespace

// Explorer starts one process per selected picture: whatever the order in
// which they get through, the background is wholly one of the pictures and
// nothing temporary is left.
TEST(ConversionLock, ConversionsStartedTogetherNeverMix)
{
    GameFolder game;
    WriteConfig(game, kIdentity);
    const std::uint32_t colours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
    std::vector<std::wstring> pictures;
    for (std::uint32_t c : colours) {
        pictures.push_back(game.Root() + L"picture " + std::to_wstring(pictures.size()) + L".bmp");
        WriteBytes(pictures.back(), Bmp24(Solid(c)));
    }
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::unique_ptr<Velmora>> runs;
        for (const std::wstring& picture : pictures) {
            runs.push_back(std::make_unique<Velmora>());
            runs.back()->Start(game, L"/setbg \"" + picture + L"\"");
        }
        for (auto& run : runs)
            ASSERT_TRUE(run->ExpectExit(std::chrono::seconds(60)));
        const std::optional<std::uint32_t> colour = OneColour(game);
        ASSERT_TRUE(colour) << "the tiles are mixed from several pictures";
        EXPECT_NE(std::find(std::begin(colours), std::end(colours), *colour), std::end(colours));
        EXPECT_EQ(BackgroundFiles(game).size(), 12u);
    }
}

// While another process writes the folder, a conversion says that it waits,
// writes nothing, and goes on as soon as the folder is free.
TEST(ConversionLock, WaitsForTheFolderAndSaysSo)
{
    GameFolder game;
    WriteConfig(game, kIdentity);
    const std::wstring picture = game.Root() + L"red.bmp";
    WriteBytes(picture, Bmp24(Solid(0xFF0000)));
    KernelHandle lock = HoldLock(game);
    Velmora app;
    ASSERT_TRUE(StartWaiting(app, game, picture));
    Sleep(500);
    EXPECT_TRUE(BackgroundFiles(game).empty());
    EXPECT_TRUE(app.Running());
    ReleaseMutex(lock.get());
    ASSERT_TRUE(app.WaitExit());
    EXPECT_EQ(OneColour(game), std::optional<std::uint32_t>(0xFF0000));
    EXPECT_EQ(BackgroundFiles(game).size(), 12u);
}

// Closing the window while it waits gives the conversion up: nothing is
// written, and the settings are saved as at every close.
TEST(ConversionLock, ClosingWhileWaitingWritesNothing)
{
    GameFolder game;
    const std::wstring picture = game.Root() + L"red.bmp";
    WriteBytes(picture, Bmp24(Solid(0xFF0000)));
    KernelHandle lock = HoldLock(game);
    Velmora app;
    ASSERT_TRUE(StartWaiting(app, game, picture));
    ASSERT_TRUE(app.Close());
    EXPECT_TRUE(BackgroundFiles(game).empty());
    EXPECT_EQ(ReadText(game.Config()), DefaultsFile());
}

// A holder that died leaves the lock abandoned; the next run goes on.
TEST(ConversionLock, AnAbandonedLockDoesNotBlock)
{
    GameFolder game;
    WriteConfig(game, kIdentity);
    const std::wstring picture = game.Root() + L"green.bmp";
    WriteBytes(picture, Bmp24(Solid(0x00FF00)));
    const std::wstring name = BackgroundLockName(CanonicalFolder(game.Background()));
    KernelHandle keepAlive(CreateMutexW(nullptr, FALSE, name.c_str()));
    const KernelHandle holder(CreateThread(nullptr, 0, TakeAndEnd, const_cast<wchar_t*>(name.c_str()), 0, nullptr));
    WaitForSingleObject(holder.get(), INFINITE);
    ASSERT_TRUE(RunSetBg(game, picture));
    EXPECT_EQ(OneColour(game), std::optional<std::uint32_t>(0x00FF00));
}

// Runs that end together save the settings together: Explorer's one run per
// selected picture, some of them converting in turn and some closed while
// they wait, while another run adds presets to the file. No run reports an
// error, and the file ends up with the settings of one of the runs and with
// every key and section that the runs do not own: none is lost to a save
// that started from the file as it was before another write.
TEST(ConversionLock, RunsEndingTogetherKeepEverySettingAndSection)
{
    GameFolder game;
    WriteConfigText(game, L"[Notes]\r\nwho=another program\r\n"
                          L"[Config]\r\nFlip=1\r\nColors=5\r\nBrightness=0\r\nContrast=1\r\nExtra=kept\r\n"
                          L"Text_value=Привет\r\nRunParam=-game cstrike -w 1024\r\n"
                          L"[pr:Day]\r\nColors=4\r\n");
    const std::wstring picture = game.Root() + L"red.bmp";
    WriteBytes(picture, Bmp24(Solid(0xFF0000)));
    // What the runs add beside the program: the background before the first
    // change and the one before the last; nothing else.
    std::vector<std::wstring> entries = FolderEntries(game.Root());
    entries.push_back(L"Velmora-previous.ipk");
    entries.push_back(L"Velmora-last.ipk");
    entries.push_back(L"cs16img.ipk");
    std::sort(entries.begin(), entries.end());
    std::vector<std::wstring> added;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        const int count = 4 + round % 5;
        // Every run loads other settings before it waits for the folder, so
        // that every save has something to write.
        KernelHandle lock = HoldLock(game);
        std::vector<std::unique_ptr<Velmora>> runs;
        std::vector<HWND> windows;
        std::vector<std::wstring> brightness;
        for (int i = 0; i < count; ++i) {
            brightness.push_back(std::to_wstring(10 * round + i + 1));
            ASSERT_TRUE(WriteKeyAsAnotherRun(game, L"Config", L"Brightness", brightness.back()));
            runs.push_back(std::make_unique<Velmora>());
            ASSERT_TRUE(StartWaiting(*runs.back(), game, picture));
            windows.push_back(runs.back()->MainWindow());
        }
        std::atomic<bool> ending{true};
        std::vector<std::wstring> addedNow;
        std::thread anotherRun([&] {
            for (int j = 0; ending; ++j) {
                const std::wstring section = L"pr:" + std::to_wstring(round) + L"." + std::to_wstring(j);
                if (!WriteKeyAsAnotherRun(game, section, L"Colors", L"3"))
                    break;
                addedNow.push_back(section);
                Sleep(20);
            }
        });
        ReleaseMutex(lock.get());
        for (std::size_t i = 1; i < windows.size(); i += 2)
            PostMessageW(windows[i], WM_CLOSE, 0, 0);
        for (auto& run : runs)
            if (!run->ExpectExit(std::chrono::seconds(60)))
                run->Kill();
        ending = false;
        anotherRun.join();
        added.insert(added.end(), addedNow.begin(), addedNow.end());

        const std::wstring config = ReadConfig(game);
        EXPECT_NE(std::find(brightness.begin(), brightness.end(), ConfigValue(config, L"Config", L"Brightness")),
                  brightness.end())
            << Narrow(config);
        const struct {
            const wchar_t* section;
            const wchar_t* key;
            const wchar_t* value;
        } kept[] = {
            {L"Notes", L"who", L"another program"},
            {L"Config", L"Flip", L"1"},
            {L"Config", L"Colors", L"5"},
            {L"Config", L"Contrast", L"1"},
            {L"Config", L"Extra", L"kept"},
            {L"Config", L"Text_value", L"Привет"},
            {L"Config", L"RunParam", L"-game cstrike -w 1024"},
            {L"Config", L"Framing", L"0"},
            {L"pr:Day", L"Colors", L"4"},
        };
        for (const auto& k : kept)
            EXPECT_EQ(ConfigValue(config, k.section, k.key), k.value) << Narrow(k.section) << " " << Narrow(k.key);
        for (const std::wstring& section : added)
            EXPECT_EQ(ConfigValue(config, section, L"Colors"), L"3") << Narrow(section);
        EXPECT_EQ(FolderEntries(game.Root()), entries);
        if (HasFailure())
            break;
    }
}
