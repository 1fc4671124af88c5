#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "Driver.h"
#include "Pictures.h"
#include "core/LockName.h"
#include "core/win/BackgroundLock.h"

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
        for (auto& run : runs) {
            if (!run->WaitExit(std::chrono::seconds(60))) {
                MessageBoxInfo box;
                if (run->WaitMessageBox(box, std::chrono::milliseconds(0)))
                    ADD_FAILURE() << "message box: " << Narrow(box.text);
                FAIL() << "a run did not end";
            }
        }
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
    app.Start(game, L"/setbg \"" + picture + L"\"");
    ASSERT_TRUE(app.WaitStatus(kWaiting));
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
    app.Start(game, L"/setbg \"" + picture + L"\"");
    ASSERT_TRUE(app.WaitStatus(kWaiting));
    PostMessageW(app.MainWindow(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(app.WaitExit());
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
    HANDLE holder = CreateThread(nullptr, 0, TakeAndEnd, const_cast<wchar_t*>(name.c_str()), 0, nullptr);
    WaitForSingleObject(holder, INFINITE);
    CloseHandle(holder);
    ASSERT_TRUE(RunSetBg(game, picture));
    EXPECT_EQ(OneColour(game), std::optional<std::uint32_t>(0x00FF00));
}
