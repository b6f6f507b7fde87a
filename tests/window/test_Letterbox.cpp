// The letterbox: the picture's rectangle in windows of many sizes, and window
// points mapped to picture points and back.
#include "render/Letterbox.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <utility>

namespace
{
struct BoxCase
{
    int windowW, windowH;
    int x, y, w, h;
    int whole;  // WholeScale()
    bool bars;
};
} // namespace

TEST(Letterbox, PictureRectangleInWindowsOfEverySize)
{
    const BoxCase cases[] = {
        {800, 600, 0, 0, 800, 600, 1, false},       // its own size
        {1600, 1200, 0, 0, 1600, 1200, 2, false},   // a whole multiple
        {2400, 1800, 0, 0, 2400, 1800, 3, false},
        {1280, 960, 0, 0, 1280, 960, 0, false},     // same aspect, fractional scale
        {1000, 600, 100, 0, 800, 600, 1, true},     // wider: bars left and right, unscaled
        {800, 1000, 0, 200, 800, 600, 1, true},     // taller: bars above and below
        {640, 480, 0, 0, 640, 480, 0, false},       // smaller than the picture
        {1920, 1080, 240, 0, 1440, 1080, 0, true},  // a wide display
        {1700, 1200, 50, 0, 1600, 1200, 2, true},   // whole multiple with bars
        {10, 10, 0, 1, 10, 8, 0, true},             // tiny: 7.5 rows round to 8
        {1, 1, 0, 0, 1, 1, 0, false},
    };
    for (const BoxCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.windowW << " x " << c.windowH);
        Letterbox box(800, 600, c.windowW, c.windowH);
        EXPECT_EQ(box.X(), c.x);
        EXPECT_EQ(box.Y(), c.y);
        EXPECT_EQ(box.Width(), c.w);
        EXPECT_EQ(box.Height(), c.h);
        EXPECT_EQ(box.WholeScale(), c.whole);
        EXPECT_EQ(box.HasBars(), c.bars);
        EXPECT_EQ(box.IsNative(), c.windowW == 800 && c.windowH == 600);
        // Centred: the bars on either side differ by at most one pixel.
        EXPECT_LE(std::abs((c.windowW - box.X() - box.Width()) - box.X()), 1);
        EXPECT_LE(std::abs((c.windowH - box.Y() - box.Height()) - box.Y()), 1);
        EXPECT_FALSE(box.IsEmpty());
    }
}

TEST(Letterbox, FramesOfOneAspectShareTheirRectangle)
{
    // The safe-mode frame and the logical screen must land in the very same
    // place, or clicks would miss by a pixel in some windows.
    for (int w = 1; w <= 2100; w += 7)
        for (int h : {1, 3, 479, 600, 601, 767, 1080, 1199, 1537})
        {
            Letterbox screen(800, 600, w, h), frame(640, 480, w, h);
            ASSERT_EQ(screen.X(), frame.X()) << w << " x " << h;
            ASSERT_EQ(screen.Y(), frame.Y()) << w << " x " << h;
            ASSERT_EQ(screen.Width(), frame.Width()) << w << " x " << h;
            ASSERT_EQ(screen.Height(), frame.Height()) << w << " x " << h;
        }
}

TEST(Letterbox, EmptyWindowOrPictureNeverDividesByZero)
{
    for (Letterbox box : {Letterbox(800, 600, 0, 0), Letterbox(800, 600, 0, 600), Letterbox(800, 600, 800, 0),
                          Letterbox(0, 0, 800, 600), Letterbox(800, 600, -5, -5), Letterbox()})
    {
        EXPECT_TRUE(box.IsEmpty());
        EXPECT_FALSE(box.HasBars());
        EXPECT_FALSE(box.IsNative());
        EXPECT_EQ(box.WholeScale(), 0);
        EXPECT_EQ(box.ScaleX(), 0.0f);
        // Points pass through unchanged rather than becoming infinities.
        EXPECT_EQ(box.ToSource(12, 34), Point(12, 34));
        EXPECT_EQ(box.ToWindow(12, 34), Point(12, 34));
    }
}

namespace
{
struct PointCase
{
    int windowW, windowH;
    float wx, wy;  // window point
    float lx, ly;  // logical point expected
};
} // namespace

TEST(Letterbox, WindowPointsMapToLogicalPoints)
{
    const PointCase cases[] = {
        // Its own size: the identity, also outside the window (drags, "no pointer").
        {800, 600, 0, 0, 0, 0},
        {800, 600, 799, 599, 799, 599},
        {800, 600, 400, 300, 400, 300},
        {800, 600, -9999, -9999, -9999, -9999},
        {800, 600, 900, 700, 900, 700},
        // Twice the size.
        {1600, 1200, 0, 0, 0, 0},
        {1600, 1200, 800, 600, 400, 300},
        {1600, 1200, 1599, 1199, 799.5f, 599.5f},
        {1600, 1200, -9999, -9999, -4999.5f, -4999.5f},
        // 1.6 times.
        {1280, 960, 640, 480, 400, 300},
        {1280, 960, 1279, 959, 799.375f, 599.375f},
        // Bars left and right: points in them clamp to the edge.
        {1000, 600, 0, 0, 0, 0},
        {1000, 600, 50, 300, 0, 300},
        {1000, 600, 99, 599, 0, 599},
        {1000, 600, 100, 0, 0, 0},
        {1000, 600, 500, 300, 400, 300},
        {1000, 600, 899, 300, 799, 300},
        {1000, 600, 900, 300, 799, 300},
        {1000, 600, 999, 10, 799, 10},
        // ... but outside the window they keep going.
        {1000, 600, -50, 300, -150, 300},
        {1000, 600, 1050, 300, 950, 300},
        // A wide display, scale 1.8.
        {1920, 1080, 960, 540, 400, 300},
        {1920, 1080, 240, 0, 0, 0},
        {1920, 1080, 100, 1079, 0, 599.44446f},
        {1920, 1080, 1800, 540, 799, 300},
        // Smaller than the picture.
        {640, 480, 320, 240, 400, 300},
        {640, 480, 639, 479, 798.75f, 598.75f},
        // Tiny: rows 1..8 of 10 show the picture.
        {10, 10, 5, 0, 400, 0},
        {10, 10, 5, 9, 400, 599},
        {10, 10, 5, 5, 400, 300},
    };
    for (const PointCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.windowW << " x " << c.windowH << " at " << c.wx << ", " << c.wy);
        Letterbox box(800, 600, c.windowW, c.windowH);
        Point p = box.ToSource(c.wx, c.wy);
        EXPECT_NEAR(p.x, c.lx, 1e-3f);
        EXPECT_NEAR(p.y, c.ly, 1e-3f);
    }
}

TEST(Letterbox, LogicalPointsRoundTripThroughTheWindow)
{
    for (auto [w, h] : {std::pair{800, 600}, {1600, 1200}, {1280, 960}, {1000, 600}, {1920, 1080}, {640, 480}, {10, 10}})
    {
        Letterbox box(800, 600, w, h);
        for (Point p : {Point(0, 0), Point(400, 300), Point(799, 599), Point(123.5f, 456.25f)})
        {
            Point window = box.ToWindow(p.x, p.y);
            // Inside the picture's rectangle ...
            EXPECT_GE(window.x, float(box.X()));
            EXPECT_LT(window.x, float(box.X() + box.Width()));
            EXPECT_GE(window.y, float(box.Y()));
            EXPECT_LT(window.y, float(box.Y() + box.Height()));
            // ... and back where it started.
            Point back = box.ToSource(window.x, window.y);
            EXPECT_NEAR(back.x, p.x, 1e-2f) << w << " x " << h;
            EXPECT_NEAR(back.y, p.y, 1e-2f) << w << " x " << h;
        }
    }
}
