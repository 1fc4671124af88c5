#include "core/FileAttributes.h"

#include <gtest/gtest.h>

TEST(FileAttributes, OnlyDataThatMustBeFetchedCounts)
{
    const struct {
        std::uint32_t attributes;
        bool elsewhere;
    } cases[] = {
        {0x80, false},                  // normal
        {0x20 | 0x1 | 0x2 | 0x4, false},  // archive, read-only, hidden, system
        {0x400, false},                 // a reparse point alone: a link, not a placeholder
        {0x400 | 0x80000, false},       // pinned cloud file: kept on the disk
        {0x400 | 0x100000, false},      // unpinned, but its data is still here
        {0x1000, true},                 // offline storage
        {0x40000, true},                // recall on open
        {0x400 | 0x100000 | 0x400000 | 0x20, true},  // an online-only cloud file
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsDataElsewhere(c.attributes), c.elsewhere) << std::hex << c.attributes;
}
