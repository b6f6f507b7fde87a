// When the main loop looks for a new frame: a screen left alone is looked at
// only on the idle clock's steps, input wakes it at once, and something that
// starts moving on its own is soon looked at on every frame again.
#include "base/FrameCadence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace
{
constexpr int kStep = 4;

// A loop that draws after every second update (a display slower than the
// updates), with a scene telling whether the picture at an update differs from
// the one at another.
struct Loop
{
    FrameCadence cadence;
    std::function<int(int)> picture;  // the picture shown after an update
    int shownPicture = -1;
    std::vector<int> looked;         // the updates whose frames were looked at
    std::vector<int> shown;          // ...and of those, the ones that changed

    explicit Loop(std::function<int(int)> scene) : picture(std::move(scene)) { cadence.SetIdleStep(kStep); }

    void Run(int from, int to)
    {
        for (int update = from; update < to; update++)
        {
            if (update % 2) continue;
            if (!cadence.WantsFrame(update)) continue;
            int now = picture(update);
            bool changed = now != shownPicture;
            shownPicture = now;
            looked.push_back(update);
            if (changed) shown.push_back(update);
            cadence.Looked(update, changed);
        }
    }
};
} // namespace

TEST(FrameCadence, AnIdleClockIsShownOnEveryStepWithFewLooks)
{
    // Fur on the slow clock (every 8 updates) and a pulse on the fine one.
    struct Case
    {
        const char* scene;
        int every;
    } cases[] = {{"slow clock", 2 * kStep}, {"fine clock", kStep}, {"still", 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scene);
        int every = c.every;
        Loop loop([every](int u) { return every ? u / every : 0; });
        loop.Run(0, 2000);
        // Every new state of the clock reached the screen on the update it fell due.
        if (every)
        {
            for (int change = 1000; change < 1990; change += every)
                EXPECT_NE(std::find(loop.shown.begin(), loop.shown.end(), change), loop.shown.end()) << change;
        }
        // Far fewer looks than frames once it settled: 500 frames in updates 1000..2000.
        long settled = std::count_if(loop.looked.begin(), loop.looked.end(), [](int u) { return u >= 1000; });
        EXPECT_LE(settled, every ? 1000 / kStep * 5 / 4 + 1 : 1000 / (FrameCadence::kDeepestRest * kStep) + 1);
        EXPECT_TRUE(loop.cadence.Resting());
        EXPECT_EQ(loop.cadence.StepsPerLook(), every ? 1 : FrameCadence::kDeepestRest);
    }
}

TEST(FrameCadence, InputWakesItForEveryFrame)
{
    Loop loop([](int) { return 0; });
    loop.Run(0, 2000);
    ASSERT_EQ(loop.cadence.StepsPerLook(), FrameCadence::kDeepestRest);
    // Deeply at rest it looks once every eight steps: the frame at 1984 was the last.
    EXPECT_EQ(loop.looked.back(), 1984);
    EXPECT_FALSE(loop.cadence.WantsFrame(2000));
    EXPECT_EQ(loop.cadence.NextWantedUpdate(2000), 2016);
    loop.cadence.Wake();
    EXPECT_FALSE(loop.cadence.Resting());
    for (int u = 2000; u < 2004; u++) EXPECT_TRUE(loop.cadence.WantsFrame(u));
    EXPECT_EQ(loop.cadence.NextWantedUpdate(2003), 2003);
}

TEST(FrameCadence, SomethingMovingOffTheClockIsSoonLookedAtOnEveryFrame)
{
    // A calm board with fur on the slow clock; at update 1001 something starts
    // moving on every update (a dialog sliding in on its own).
    for (int start : {1001, 1003, 1013})
    {
        SCOPED_TRACE(start);
        Loop loop([start](int u) { return u < start ? u / (2 * kStep) : 100000 + u; });
        loop.Run(0, start);
        ASSERT_TRUE(loop.cadence.Resting());
        loop.Run(start, start + 200);
        EXPECT_FALSE(loop.cadence.Resting());
        // Awake within a few steps, every frame after that looked at.
        int awakeFrom = start + kStep * (FrameCadence::kChangesPerFollowUp + 1) + 2;
        for (int u = awakeFrom + (awakeFrom % 2); u < start + 200; u += 2)
            EXPECT_NE(std::find(loop.looked.begin(), loop.looked.end(), u), loop.looked.end()) << u;
    }
}

TEST(FrameCadence, WithoutAnIdleClockEveryFrameIsLookedAt)
{
    FrameCadence cadence;
    for (int u = 0; u < 100; u++)
    {
        EXPECT_TRUE(cadence.WantsFrame(u));
        cadence.Looked(u, false);
    }
    EXPECT_FALSE(cadence.Resting());
}
