#include <gtest/gtest.h>

#include "Driver.h"

TEST(Startup, RefusesOutsideTheGameFolder)
{
    for (bool folderNamedHl : {false, true}) {
        GameFolder game(false);
        if (folderNamedHl)
            CreateDirectoryW((game.Root() + L"hl.exe").c_str(), nullptr);
        Velmora app;
        app.Start(game);
        MessageBoxInfo box;
        ASSERT_TRUE(app.WaitMessageBox(box)) << folderNamedHl;
        EXPECT_EQ(box.text, L"Запускайте программу только из папки CS!!!");
        EXPECT_EQ(box.caption, L"CS Corvane");
        EXPECT_EQ(box.owner, nullptr);
        EXPECT_EQ(MessageBoxIcon(box.window), static_cast<int>(reinterpret_cast<ULONG_PTR>(IDI_ERROR)));
        EXPECT_EQ(box.buttons.size(), 1u);
        EXPECT_EQ(app.WaitWindow(L"TForm1", std::chrono::milliseconds(0)), nullptr);
        PressButton(box.window, IDOK);
        EXPECT_TRUE(app.WaitExit());
        EXPECT_FALSE(FileExists(game.Config()));
    }
}

TEST(Startup, ShowsTheMainWindowBesideHl)
{
    GameFolder game;
    Velmora app;
    app.Start(game);
    HWND main = app.MainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(WindowText(main), L"CS Velmora");
    EXPECT_EQ(WindowText(FindChild(main, L"Static")), L"Выберите фоновую картинку...");
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_TRUE(app.WaitExit());
}
