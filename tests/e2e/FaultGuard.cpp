// The guard around the metafile player, driven directly with faults made on
// purpose: a repeated fault, a nested guard and a fault other than an access
// violation, which no metafile reliably makes the player do.
#include <gtest/gtest.h>

#include "decode/win/FaultGuard.h"

namespace {

void WriteThrough(volatile int* p) { *p = 1; }

}  // namespace

TEST(FaultGuard, FaultEndsTheBodyAndTheProgramGoesOn)
{
    volatile int* nowhere = nullptr;
    int before = 0, after = 0;
    EXPECT_FALSE(RunCatchingFaults([&] {
        before = 1;
        WriteThrough(nowhere);
        after = 1;
    }));
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 0);

    // Again, and a body that does not fault runs to its end.
    EXPECT_FALSE(RunCatchingFaults([&] { WriteThrough(nowhere); }));
    EXPECT_TRUE(RunCatchingFaults([&] { after = 2; }));
    EXPECT_EQ(after, 2);
}

TEST(FaultGuard, InnerGuardCatchesItsOwnFault)
{
    volatile int* nowhere = nullptr;
    bool inner = true;
    EXPECT_TRUE(RunCatchingFaults([&] { inner = RunCatchingFaults([&] { WriteThrough(nowhere); }); }));
    EXPECT_FALSE(inner);
    int divisor = 0;
    volatile int* d = &divisor;
    EXPECT_FALSE(RunCatchingFaults([&] { *nowhere = 100 / *d; }));
}
