// Invariant checks: they stop a checking build at the broken invariant with
// the condition and its place, and a player's build neither stops nor runs
// the condition.
#include "base/Check.h"

#include <gtest/gtest.h>

namespace
{
int Count(int& calls)
{
    calls++;
    return calls;
}
} // namespace

#if defined(GLOOB_CHECKS)
TEST(CheckDeathTest, AFailedCheckStopsWithTheConditionAndItsPlace)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    int two = 2;
    EXPECT_DEATH(GLOOB_CHECK(two == 3), "test_Check.cpp:[0-9]+: check failed: two == 3");
}

TEST(CheckTest, AHoldingCheckRunsItsConditionOnceAndGoesOn)
{
    int calls = 0;
    GLOOB_CHECK(Count(calls) == 1);
    EXPECT_EQ(calls, 1);
}
#else
TEST(CheckTest, APlayersBuildNeitherStopsNorRunsTheCondition)
{
    int calls = 0;
    GLOOB_CHECK(Count(calls) == 7);
    EXPECT_EQ(calls, 0);
}
#endif
