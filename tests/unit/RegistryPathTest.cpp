#include "shell/RegistryPath.h"

#include <gtest/gtest.h>

TEST(RegistryPath, FollowsTheLayersPathRules)
{
    struct Case {
        const wchar_t* path;
        bool keyOpen;
        bool fromRoot;
        const wchar_t* subKey;
    };
    const Case cases[] = {
        {L".bmp\\", false, true, L".bmp"},
        {L".bmp", false, true, L".bmp"},
        {L"jpegfile\\shell\\addtocsvelmora", false, true, L"jpegfile\\shell\\addtocsvelmora"},
        {L"\\shell\\addtocsvelmora", false, true, L"shell\\addtocsvelmora"},
        {L"\\shell\\addtocsvelmora", true, true, L"shell\\addtocsvelmora"},
        {L"command", true, false, L"command"},
        {L"command\\", true, false, L"command"},
        {L"command", false, true, L"command"},
        {L"\\", true, true, L""},
        {L"\\", false, true, L""},
        {L"", true, false, L""},
        {L"", false, true, L""},
        {L"a\\b\\", true, false, L"a\\b"},
    };
    for (const Case& c : cases) {
        const RegistryPath resolved = ResolveRegistryPath(c.path, c.keyOpen);
        EXPECT_EQ(resolved.fromRoot, c.fromRoot) << c.path << " open=" << c.keyOpen;
        EXPECT_EQ(resolved.subKey, c.subKey) << c.path << " open=" << c.keyOpen;
    }
}

TEST(RegistryPath, LegacyVerbWithoutFileTypeSitsBelowTheRoot)
{
    EXPECT_EQ(LegacyVerbKeyPath(L"jpegfile"), L"jpegfile\\shell\\addtocsvelmora");
    const RegistryPath shared = ResolveRegistryPath(LegacyVerbKeyPath(L""), false);
    EXPECT_TRUE(shared.fromRoot);
    EXPECT_EQ(shared.subKey, L"shell\\addtocsvelmora");
}
