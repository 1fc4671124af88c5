#include <gtest/gtest.h>

#include "Driver.h"

// Beside hl.exe the main window shows: MainWindow.LooksAsDefined.
TEST(Startup, RefusesOutsideTheGameFolder)
{
    for (bool folderNamedHl : {false, true}) {
        SCOPED_TRACE(folderNamedHl);
        GameFolder game(false);
        if (folderNamedHl)
            CreateDirectoryW((game.Root() + L"hl.exe").c_str(), nullptr);
        Velmora app;
        app.Start(game);
        MessageBoxInfo box;
        ASSERT_TRUE(WaitBox(app, {L"Запускайте программу только из папки CS!!!", L"CS Corvane", kErrorIcon, nullptr},
                            box));
        EXPECT_EQ(app.WaitWindow(L"TForm1", std::chrono::milliseconds(0)), nullptr);
        EXPECT_TRUE(Dismiss(box.window));
        EXPECT_TRUE(app.WaitExit());
        EXPECT_FALSE(FileExists(game.Config()));
    }
}
