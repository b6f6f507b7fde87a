// The probe pass: a frame whose draw calls repeat the frame on screen is
// recognised, and every change a player could see makes it differ.
#include "RenderSupport.h"
#include "render/Sprite.h"
#include "render/Texture.h"

namespace
{
class FrameProbeTest : public RenderTest
{
protected:
    // Runs the drawing as a probe inside a frame; true when it repeats the shown frame.
    static bool Repeats(const std::function<void()>& draw)
    {
        gGraphics.BeginFrame();
        gGraphics.BeginProbe();
        draw();
        bool same = gGraphics.EndProbe();
        gGraphics.EndFrame();
        return same;
    }

    Image picture = MakeImage(32, 16, [](int x, int y) { return 0xFF000000u | uint32_t(x * 8) << 16 | uint32_t(y * 16); });
};
} // namespace

TEST_F(FrameProbeTest, AStillFrameRepeatsAndEveryVisibleChangeDoesNot)
{
    Start();
    Sprite sprite;
    ASSERT_TRUE(sprite.LoadImage(picture));
    struct Scene
    {
        float x = 100, y = 80, alpha = 1, r = 1;
        bool additive = false;
        Rect clip{0, 0, 800, 600};
    };
    auto draw = [&sprite](const Scene& s) {
        gGraphics.Clear(Color(0, 0, 0, 1));
        gGraphics.SetClip(s.clip.x, s.clip.y, s.clip.width, s.clip.height);
        gGraphics.SetAdditive(s.additive);
        gGraphics.SetColor(s.r, 1, 1, s.alpha);
        gGraphics.FillRect(10, 10, 50, 20);
        gGraphics.SetAlpha(s.alpha);
        sprite.Draw(Matrix::Translation(s.x, s.y));
    };
    const Scene still;
    EXPECT_FALSE(Repeats([&] { draw(still); })) << "nothing is on screen yet";
    EXPECT_TRUE(Repeats([&] { draw(still); }));

    struct Change
    {
        const char* what;
        std::function<void(Scene&)> apply;
    };
    const Change changes[] = {
        {"a sprite moved by one pixel", [](Scene& s) { s.x += 1; }},
        {"a fade", [](Scene& s) { s.alpha = 0.5f; }},
        {"a tint", [](Scene& s) { s.r = 0.25f; }},
        {"additive blending", [](Scene& s) { s.additive = true; }},
        {"a clip", [](Scene& s) { s.clip = Rect(0, 0, 400, 300); }},
    };
    for (const Change& change : changes)
    {
        Scene changed;
        change.apply(changed);
        EXPECT_FALSE(Repeats([&] { draw(changed); })) << change.what;
        EXPECT_TRUE(Repeats([&] { draw(changed); })) << change.what << " then stands still";
        EXPECT_FALSE(Repeats([&] { draw(still); })) << "back from " << change.what;
        EXPECT_TRUE(Repeats([&] { draw(still); }));
    }
}

TEST_F(FrameProbeTest, NewTexelsTheForcedRedrawAndTheOncePerSecondFrameAreDrawn)
{
    Start();
    Sprite sprite;
    ASSERT_TRUE(sprite.LoadImage(picture));
    auto draw = [&] { sprite.Draw(Matrix::Translation(200, 200)); };
    Repeats(draw);
    ASSERT_TRUE(Repeats(draw));

    // The same sprite with other texels (a glowing text rebuilt, a digit changed).
    Image other = picture;
    other.SetPixel(3, 3, 0xFFFFFFFFu);
    Texture scratch;
    scratch.Upload(other);
    EXPECT_FALSE(Repeats(draw));
    EXPECT_TRUE(Repeats(draw));

    // The window system lost the picture: the next frame is drawn whatever it holds.
    gGraphics.InvalidateShownFrame();
    EXPECT_FALSE(Repeats(draw));
    EXPECT_TRUE(Repeats(draw));

    // A still screen is still drawn in full once a second.
    platform::AdvanceClock(1000);
    EXPECT_FALSE(Repeats(draw));
    EXPECT_TRUE(Repeats(draw));
}

TEST_F(FrameProbeTest, TheProbeTouchesNoPixelAndLeavesTheDrawingStateAsItFoundIt)
{
    Start();
    Frame([] {}, Color(0, 0, 1, 1));
    uint32_t before = Pixel(50, 50);
    gGraphics.BeginFrame();
    gGraphics.SetColor(0.5f, 0.25f, 1, 0.75f);
    gGraphics.SetClip(5, 6, 70, 80);
    gGraphics.offsetX = 3;
    gGraphics.BeginProbe();
    gGraphics.Clear(Color(1, 0, 0, 1));
    gGraphics.PushColor();
    gGraphics.SetColor(1, 1, 1, 1);
    gGraphics.FillRect(0, 0, 800, 600);
    gGraphics.SetClip(0, 0, 10, 10);
    gGraphics.offsetX = 40;
    gGraphics.EndProbe();
    EXPECT_EQ(gGraphics.CurrentColor().r, 0.5f);
    EXPECT_EQ(gGraphics.CurrentColor().a, 0.75f);
    EXPECT_EQ(gGraphics.ClipRect().x, 5.0f);
    EXPECT_EQ(gGraphics.ClipRect().width, 70.0f);
    EXPECT_EQ(gGraphics.offsetX, 3.0f);
    gGraphics.EndFrame();
    EXPECT_EQ(Pixel(50, 50), before);
}

TEST_F(FrameProbeTest, StillLayersKeptFromEarlierFramesGiveTheSamePixelsAsDrawingAfresh)
{
    Start();
    // Whole frames only: a frame that changes in a few places is otherwise
    // mended in part (the test below), and the copy then holds the backdrop alone.
    gGraphics.SetPartialRedraw(false);
    struct Restore
    {
        ~Restore() { gGraphics.SetPartialRedraw(true); }
    } restore;
    // An opaque backdrop over the whole frame, a still panel, and a sprite that moves.
    Sprite backdrop, panel, mover;
    ASSERT_TRUE(backdrop.LoadImage(MakeImage(800, 600, [](int x, int y) { return 0xFF000000u | uint32_t(x % 256) << 8 | uint32_t(y % 256); })));
    ASSERT_TRUE(panel.LoadImage(MakeImage(100, 50, [](int x, int) { return uint32_t(x * 2) << 24 | 0xFF0000u; })));
    ASSERT_TRUE(mover.LoadImage(picture));
    auto scene = [&](int step) {
        gGraphics.ResetColor();
        backdrop.Draw(Matrix::Translation(400, 300));
        panel.Draw(Matrix::Translation(200, 100));
        mover.Draw(Matrix::Translation(float(300 + step), 300));
    };
    // As the loop draws: a probe, then the drawing pass unless the frame repeats.
    auto loopFrame = [&](int step) {
        gGraphics.BeginFrame();
        gGraphics.BeginProbe();
        scene(step);
        bool same = gGraphics.EndProbe();
        if (!same) scene(step);
        gGraphics.EndFrame();
    };
    for (int step = 0; step < 4; step++) loopFrame(step);
    EXPECT_EQ(gGraphics.StillCallsReused(), 2) << "the backdrop and the panel came from the kept copy";
    Image kept;
    ASSERT_TRUE(gGraphics.CaptureFrame(kept));

    Frame([&] { scene(3); });
    Image fresh;
    ASSERT_TRUE(gGraphics.CaptureFrame(fresh));
    ASSERT_EQ(kept.Width(), fresh.Width());
    EXPECT_TRUE(std::equal(kept.Pixels(), kept.Pixels() + size_t(kept.Width()) * size_t(kept.Height()), fresh.Pixels()));

    // A change in a kept layer is drawn, not taken from the copy.
    gGraphics.InvalidateShownFrame();
    loopFrame(3);
    loopFrame(3);
    auto dimmedPanel = [&](int step) {
        gGraphics.ResetColor();
        backdrop.Draw(Matrix::Translation(400, 300));
        gGraphics.SetAlpha(0.5f);
        panel.Draw(Matrix::Translation(200, 100));
        gGraphics.ResetColor();
        mover.Draw(Matrix::Translation(float(300 + step), 300));
    };
    gGraphics.BeginFrame();
    gGraphics.BeginProbe();
    dimmedPanel(4);
    ASSERT_FALSE(gGraphics.EndProbe());
    dimmedPanel(4);
    gGraphics.EndFrame();
    EXPECT_LT(gGraphics.StillCallsReused(), 2);
    Image changed;
    ASSERT_TRUE(gGraphics.CaptureFrame(changed));
    Frame([&] { dimmedPanel(4); });
    ASSERT_TRUE(gGraphics.CaptureFrame(fresh));
    EXPECT_TRUE(std::equal(changed.Pixels(), changed.Pixels() + size_t(changed.Width()) * size_t(changed.Height()), fresh.Pixels()));
}

TEST_F(FrameProbeTest, PartialRedrawsGiveTheSamePixelsAsDrawingTheWholeFrame)
{
    Start();
    // Two backdrops: one opaque all over; one whose edge is translucent (a soft
    // rim), under which the tiles are painted again from the kept copy.
    Sprite opaque, rimmed, panel, mover, turner, blinker, gradient;
    ASSERT_TRUE(opaque.LoadImage(MakeImage(800, 600, [](int x, int y) { return 0xFF000000u | uint32_t(x % 256) << 8 | uint32_t(y % 256); })));
    ASSERT_TRUE(rimmed.LoadImage(MakeImage(800, 600, [](int x, int y) {
        bool rim = x < 6 || y < 6 || x >= 794 || y >= 594;
        return (rim ? 0x80000000u : 0xFF000000u) | uint32_t((x * 3) % 256) << 16 | uint32_t(y % 256);
    })));
    ASSERT_TRUE(panel.LoadImage(MakeImage(100, 50, [](int x, int) { return uint32_t(x * 2) << 24 | 0xFF0000u; })));
    ASSERT_TRUE(mover.LoadImage(picture));
    ASSERT_TRUE(turner.LoadImage(MakeImage(40, 40, [](int x, int y) { return 0xFF000000u | uint32_t(x * 6) << 16 | uint32_t(y * 6) << 8; })));
    ASSERT_TRUE(blinker.LoadImage(MakeImage(24, 24, [](int x, int y) { return uint32_t(128 + x + y) << 24 | 0x00FFFF; })));
    ASSERT_TRUE(gradient.LoadImage(MakeImage(16, 16, [](int x, int y) { return 0xFF000000u | uint32_t(x * 16) << 16 | uint32_t(y * 16); })));

    // Each step changes a little, in a different way: a sprite moves across
    // tile edges, a turned sprite turns, sprites come and go (the calls do
    // not pair one for one), a fade, a rectangle of vertex colours grows, a
    // clip moves. Still pictures drawn as triangles (scaled, and in vertex
    // colours) lie where the tiles of the blinking sprites cut through them.
    auto scene = [&](Sprite& backdrop, int step) {
        gGraphics.ResetColor();
        backdrop.Draw(Matrix::Translation(400, 300));
        panel.Draw(Matrix::Translation(200, 100));
        gradient.Draw(Matrix::Scaling(3.3f, 2.7f) * Matrix::Translation(640, 420));
        gGraphics.FillQuad(Point(421, 483), Point(507, 481), Point(423, 541), Point(505, 539), Color(1, 0.5f, 0, 1),
                           Color(0, 0.5f, 1, 1), Color(0.2f, 1, 0.2f, 1), Color(1, 1, 1, 1));
        mover.Draw(Matrix::Translation(float(290 + 7 * step), float(300 + 3 * (step % 4))));
        turner.Draw(Matrix::RotationZ(0.1f * float(step / 2)) * Matrix::Translation(520, 230));
        if (step % 3 == 1) blinker.Draw(Matrix::Translation(150, 450));
        gGraphics.SetAlpha(step % 5 == 2 ? 0.4f : 1.0f);
        gGraphics.FillQuad(Point(60, 500), Point(120 + float(step), 500), Point(60, 540), Point(120 + float(step), 540),
                           Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 0.5f), Color(1, 1, 1, 1));
        gGraphics.PushClip();
        gGraphics.SetClip(float(330 + step), 160, 45, 45);
        gGraphics.ResetColor();
        turner.Draw(Matrix::Translation(350, 180));
        gGraphics.PopClip();
        if (step % 2 == 0)
        {
            blinker.Draw(Matrix::Translation(652, 430));
            blinker.Draw(Matrix::Translation(490, 520));
        }
    };
    auto loopFrame = [&](Sprite& backdrop, int step) {
        gGraphics.BeginFrame();
        gGraphics.BeginProbe();
        scene(backdrop, step);
        bool same = gGraphics.EndProbe();
        if (!same) scene(backdrop, step);
        gGraphics.EndFrame();
    };
    auto capture = [] {
        Image image;
        EXPECT_TRUE(gGraphics.CaptureFrame(image));
        return image;
    };
    // Pixels that differ between two pictures, leaving out `margin` pixels at each edge.
    auto differing = [](const Image& a, const Image& b, int margin) {
        int count = 0;
        for (int y = margin; y < a.Height() - margin; y++)
            for (int x = margin; x < a.Width() - margin; x++) count += a.PixelAt(x, y) != b.PixelAt(x, y);
        return count;
    };

    struct Case
    {
        const char* backdrop;
        Sprite& sprite;
        int margin;  // the soft rim blends over whatever lay there before: left out
    } cases[] = {{"opaque backdrop", opaque, 0}, {"backdrop with a soft rim", rimmed, 6}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.backdrop);
        gGraphics.InvalidateShownFrame();
        const uint64_t inPartBefore = gGraphics.FramesDrawnInPart();
        long long fewest = -1;
        for (int step = 0; step < 16; step++)
        {
            loopFrame(c.sprite, step);
            if (step > 0 && (fewest < 0 || gGraphics.RedrawnPixels() < fewest)) fewest = gGraphics.RedrawnPixels();
            Image kept = capture();
            Frame([&] { scene(c.sprite, step); });
            Image whole = capture();
            ASSERT_EQ(differing(kept, whole, c.margin), 0) << "step " << step;
        }
        // Most frames were drawn in part, and some repainted only a few tiles.
        EXPECT_GE(gGraphics.FramesDrawnInPart() - inPartBefore, 10u);
        EXPECT_GT(fewest, 0);
        EXPECT_LT(fewest, 800 * 600 / 4);
    }

    // A change over most of the frame draws it whole.
    loopFrame(opaque, 3);
    loopFrame(opaque, 4);
    gGraphics.BeginFrame();
    gGraphics.BeginProbe();
    gGraphics.SetColor(0.5f, 0.5f, 0.5f, 1);
    opaque.Draw(Matrix::Translation(400, 300));
    ASSERT_FALSE(gGraphics.EndProbe());
    gGraphics.SetColor(0.5f, 0.5f, 0.5f, 1);
    opaque.Draw(Matrix::Translation(400, 300));
    gGraphics.EndFrame();
    EXPECT_EQ(gGraphics.RedrawnPixels(), 800 * 600);
}
