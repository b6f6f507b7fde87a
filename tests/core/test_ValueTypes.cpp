/*
 * Tests of the small value types: the seeded Random generator, Rect hit tests and clipping, packed
 * Color values, Geometry helpers, text formatting and String trimming. Each test builds values
 * directly and compares the results with fixed expectations. Random tests run two generators from
 * the same seed side by side, so they can check how many numbers each call draws.
 */
#include "base/Color.h"
#include "base/Geometry.h"
#include "base/Random.h"
#include "base/Rect.h"
#include "base/String.h"
#include "base/TextFormat.h"

#include <gtest/gtest.h>
#include <vector>

TEST(Random, FollowsTheLaggedFibonacciSequence)
{
    // Reference values computed independently from the generator's definition.
    Random r(12345);
    std::vector<int> next;
    for (int i = 0; i < 5; i++) next.push_back(r.Next());
    EXPECT_EQ(next, (std::vector<int>{9518999, 8058464, 800248, 8858713, 9658962}));

    Random dice(12345);
    std::vector<int> rolls;
    for (int i = 0; i < 10; i++) rolls.push_back(dice.Get(6));
    EXPECT_EQ(rolls, (std::vector<int>{1, 0, 0, 1, 2, 4, 1, 3, 2, 0}));

    // Only the low 30 bits of the seed count.
    Random high(0xC0000007u), low(7);
    // 0xC0000007 differs from 7 only in bits 30 and 31, so all twenty draws must match.
    for (int i = 0; i < 20; i++) EXPECT_EQ(high.Get(100), low.Get(100));
}

TEST(Random, EdgeCasesOfGet)
{
    Random a(5), b(5);
    EXPECT_EQ(a.Get(0), 0);  // draws nothing
    EXPECT_EQ(a.Next(), b.Next());
    EXPECT_EQ(a.Get(1), 0);  // draws one number
    // Get(1) drew one number from a, so b skips one to keep both streams aligned.
    b.Next();
    EXPECT_EQ(a.Next(), b.Next());
    bool sawNegative = false;
    for (int i = 0; i < 200; i++)
    {
        // With the flag set, values must lie strictly between -10 and 10, and at least one of the
        // 200 must be negative.
        int v = a.Get(-10, true);
        EXPECT_GT(v, -10);
        EXPECT_LT(v, 10);
        sawNegative |= v < 0;
        float f = a.GetFloat();
        EXPECT_GE(f, 0.0f);
        EXPECT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawNegative);
}

// Bounds at the edges of int: these once looped for ever (n above 2^30) or
// overflowed (the most negative n).
TEST(Random, GetTakesAnyInt)
{
    Random r(9);
    // These are 2^30 + 1, the largest int, the smallest int and 2^24 + 1.
    const int bounds[] = {(1 << 30) + 1, 2147483647, -2147483647 - 1, 16777217};
    for (int n : bounds)
    {
        SCOPED_TRACE(n);
        for (int i = 0; i < 50; i++)
        {
            long long v = r.Get(n);
            EXPECT_GE(v, 0);
            // The limit is |n|, taken in long long because negating the smallest int overflows
            // int; for it the limit is 2147483648.
            EXPECT_LT(v, n < 0 ? -(long long)n : (long long)n);
        }
    }
}

// Two draws for one point come x first, whatever order the compiler evaluates
// arguments in.
TEST(Random, JitterDrawsXFirst)
{
    Random a(31), b(31);
    Point p = a.Jitter(50);
    // Separate statements fix the order of the reference draws: x first, then y.
    float x = float(b.Get(50, true));
    float y = float(b.Get(50, true));
    EXPECT_EQ(p.x, x);
    EXPECT_EQ(p.y, y);
}

// Generators made without a seed differ between starts of the program (they
// used to seed from the program's own clock, near 0 at every start).
TEST(Random, UnseededGeneratorsDiffer)
{
    Random first, second;
    std::vector<int> a, b;
    for (int i = 0; i < 8; i++)
    {
        a.push_back(first.Get(1000));
        b.push_back(second.Get(1000));
    }
    // Eight matching draws below 1000 would mean both generators started from the same seed.
    EXPECT_NE(a, b);
}

TEST(Rect, EdgesAndClipping)
{
    Rect r(10, 20, 30, 40);
    EXPECT_TRUE(r.Contains(10, 20));
    EXPECT_FALSE(r.Contains(40, 20));  // right edge outside
    EXPECT_FALSE(r.Contains(10, 60));  // bottom edge outside
    EXPECT_FALSE(r.Overlaps(40, 20, 5, 5));  // touching is not overlapping
    EXPECT_TRUE(r.Overlaps(39, 59, 5, 5));

    Rect clipped = r;
    // r spans x 10 to 40 and y 20 to 60; the clip spans x 25 to 125 and y 0 to 30, so the overlap
    // is x 25 to 40 (15 wide) and y 20 to 30 (10 high).
    clipped.ClipTo(Rect(25, 0, 100, 30));
    EXPECT_EQ(clipped, Rect(25, 20, 15, 10));
    Rect apart(0, 0, 5, 5);
    // Disjoint rectangles clip to zero size, and x takes the clip's left edge.
    apart.ClipTo(Rect(50, 50, 10, 10));
    EXPECT_EQ(apart.width, 0);
    EXPECT_EQ(apart.height, 0);
    EXPECT_EQ(apart.x, 50);
}

TEST(Color, PacksTruncatedChannels)
{
    // Alpha sits in the top byte, then red, green and blue; 0.5 * 255 = 127.5 truncates to 0x7F.
    EXPECT_EQ(Color(1, 0.5f, 0, 1).Packed(), 0xFFFF7F00u);
    // 0.25 * 255 = 63.75 truncates to 0x3F in each of the three colour channels.
    EXPECT_EQ(Color(0.25f).Packed(), 0xFF3F3F3Fu);
    EXPECT_EQ(Color().Packed(), 0xFF000000u);
}

TEST(Geometry, AnglesRunClockwiseFromUp)
{
    // Angles are in degrees; 0 points up (negative y) and 90 points right.
    Point up = Geometry::AngleVector(0), right = Geometry::AngleVector(90);
    EXPECT_NEAR(up.x, 0, 1e-5);
    EXPECT_NEAR(up.y, -1, 1e-5);
    EXPECT_NEAR(right.x, 1, 1e-5);
    EXPECT_NEAR(right.y, 0, 1e-5);
    EXPECT_EQ(Geometry::NextPowerOfTwo(1), 1);
    EXPECT_EQ(Geometry::NextPowerOfTwo(33), 64);
    EXPECT_TRUE(Geometry::IsPowerOfTwo(1024));
    EXPECT_FALSE(Geometry::IsPowerOfTwo(0));
    EXPECT_FALSE(Geometry::IsPowerOfTwo(96));
}

TEST(TextFormat, NumbersOrdinalsTimesAndDates)
{
    struct Case
    {
        String got;
        const char* want;
    } cases[] = {
        {FormatNumber(999, true), "999"},
        {FormatNumber(1000, true), "1,000"},
        {FormatNumber(1234567, true), "1,234,567"},
        {FormatNumber(1234567, false), "1234567"},
        {FormatNumber(0, true), "0"},
        {Ordinal(1), "1st"},
        {Ordinal(2), "2nd"},
        {Ordinal(3), "3rd"},
        {Ordinal(4), "4th"},
        {Ordinal(11), "11th"},
        {Ordinal(12), "12th"},
        {Ordinal(13), "13th"},
        {Ordinal(21), "21st"},
        {Ordinal(22), "22nd"},
        {Ordinal(111), "111th"},
        {Ordinal(112), "112th"},
        {FormatTime(0, 7), "12:07am"},
        {FormatTime(12, 0), "12:00pm"},
        {FormatTime(15, 5), "3:05pm"},
        {FormatTime(11, 59), "11:59am"},
        {FormatDate(3, 3, 2007), "March 3rd, 2007"},
        {FormatDate(14, 1, 99), "??? 1st, 0099"},
        {FormatDate(-1, 2, 2000), "??? 2nd, 2000"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(String, TrimsControlAndHighBytes)
{
    // Tab, space, byte 0x01, byte 0xE9, CR and LF are all trimmed from the ends.
    String s("\t \x01 hello \xE9\r\n");
    s.TrimLeft();
    s.TrimRight();
    EXPECT_EQ(s, "hello");
    String only(" \xFF\x80\t");
    only.TrimLeft();
    EXPECT_TRUE(only.empty());
    // Zero padding, left alignment and hex follow printf rules.
    EXPECT_EQ(String::Format("%05.1f|%-3s|%x", 3.14159, "a", 255), "003.1|a  |ff");
    EXPECT_TRUE(EqualsNoCase("App::LastUpdate", "apP::lastupdate"));
}
