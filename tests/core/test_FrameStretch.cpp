// A software frame stretched over a window of another size: the same pixels as
// SDL's own linear stretch, and a part stretched alone comes out exactly as in
// a stretch of the whole frame, so a frame that changed in a few places can be
// stretched and sent only there.
#include "PlatformGraphics.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace
{
// Width and height in pixels of a source frame or a target window.
struct Size
{
    int width, height;
};

// Fills a frame with pseudo-random colours from a fixed seed, so every case and loop width sees
// the same picture; the top byte is cleared, leaving only the 24 colour bits that XRGB8888
// carries. The sizes are multiplied as size_t so large frames cannot overflow int.
std::vector<uint32_t> Noise(Size s, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<uint32_t> pixels(size_t(s.width) * size_t(s.height));
    for (uint32_t& p : pixels) p = random() & 0x00FFFFFFu;
    return pixels;
}

// The loop widths this processor runs: the narrow loops always, the wide ones
// where it has them. Each test below holds for every width.
std::vector<bool> LoopWidths()
{
    // Wide loops are allowed first so StretchUsesWideLoops can report whether this processor runs
    // them; the narrow loops (false) are always tested.
    platform::AllowWideStretchLoops(true);
    std::vector<bool> widths{false};
    if (platform::StretchUsesWideLoops()) widths.push_back(true);
    return widths;
}

// Forces one loop width for a single case and allows wide loops again when the scope ends, so the
// next case and the next test start as LoopWidths left things.
struct WideLoops
{
    explicit WideLoops(bool wide) { platform::AllowWideStretchLoops(wide); }
    ~WideLoops() { platform::AllowWideStretchLoops(true); }
};

// Stretches the whole source into a new target by asking StretchFramePart for the full target
// rectangle; on both sides the row stride equals the width.
std::vector<uint32_t> Whole(const std::vector<uint32_t>& source, Size from, Size to)
{
    // Filled with a nonzero value, so a pixel the stretch leaves unwritten cannot match SDL's
    // zero-filled output.
    std::vector<uint32_t> target(size_t(to.width) * size_t(to.height), 0xDEADBEEFu);
    platform::StretchFramePart(source.data(), from.width, from.height, from.width, target.data(), to.width, to.height,
                               to.width, platform::FrameRect{0, 0, to.width, to.height});
    return target;
}
} // namespace

TEST(FrameStretch, GivesTheSamePixelsAsSDLsLinearStretch)
{
    const std::pair<Size, Size> cases[] = {
        {{800, 600}, {1000, 750}},  {{800, 600}, {2880, 2160}}, {{800, 600}, {1440, 1080}},
        {{640, 480}, {1366, 768}},  {{800, 600}, {700, 525}},   {{7, 5}, {23, 19}},
    };
    for (bool wide : LoopWidths())
    for (const auto& [from, to] : cases)
    {
        WideLoops loops(wide);
        SCOPED_TRACE(testing::Message() << (wide ? "wide loops, " : "narrow loops, ") << from.width << "x" << from.height << " -> " << to.width << "x" << to.height);
        // Seeding with the target width gives each case a different picture.
        std::vector<uint32_t> source = Noise(from, uint32_t(to.width));
        std::vector<uint32_t> ours = Whole(source, from, to);
        std::vector<uint32_t> theirs(ours.size(), 0);
        // Both surfaces wrap the existing vectors in the same pixel format, so SDL writes straight
        // into theirs and freeing the surfaces leaves the vectors intact.
        SDL_Surface* in = SDL_CreateRGBSurfaceWithFormatFrom(source.data(), from.width, from.height, 32, from.width * 4,
                                                             SDL_PIXELFORMAT_XRGB8888);
        SDL_Surface* out = SDL_CreateRGBSurfaceWithFormatFrom(theirs.data(), to.width, to.height, 32, to.width * 4,
                                                              SDL_PIXELFORMAT_XRGB8888);
        ASSERT_TRUE(in && out) << SDL_GetError();
        // SDL's linear stretch of the whole surface (null rectangles on both sides) is the
        // reference picture.
        ASSERT_EQ(SDL_SoftStretchLinear(in, nullptr, out, nullptr), 0) << SDL_GetError();
        SDL_FreeSurface(in);
        SDL_FreeSurface(out);
        size_t wrong = 0, first = 0;
        // Only the low 24 bits are compared, because the X byte carries no colour; wrong++ == 0
        // records only the first mismatch, which is reported as x,y by taking the index modulo and
        // divided by the target width.
        for (size_t i = 0; i < ours.size(); i++)
            if ((ours[i] & 0xFFFFFFu) != (theirs[i] & 0xFFFFFFu) && wrong++ == 0) first = i;
        EXPECT_EQ(wrong, 0u) << "first at " << first % size_t(to.width) << ", " << first / size_t(to.width);
    }
}

TEST(FrameStretch, APartStretchedAloneComesOutAsInTheWholeStretch)
{
    struct Case
    {
        Size from, to;
        platform::FrameRect changed;
    } cases[] = {
        {{800, 600}, {1000, 750}, {100, 90, 20, 15}},      // inside
        {{800, 600}, {2880, 2160}, {0, 0, 5, 5}},          // the top-left corner
        {{800, 600}, {2880, 2160}, {790, 590, 10, 10}},    // the bottom-right corner
        {{800, 600}, {1440, 1080}, {32, 64, 96, 32}},      // whole tiles
        {{800, 600}, {700, 525}, {401, 299, 1, 1}},        // one pixel, shrunk
        {{800, 600}, {1366, 768}, {0, 300, 800, 3}},       // a band across
    };
    for (bool wide : LoopWidths())
    for (const Case& c : cases)
    {
        WideLoops loops(wide);
        SCOPED_TRACE(testing::Message() << (wide ? "wide loops, " : "narrow loops, ") << c.to.width << "x" << c.to.height << " changed at " << c.changed.x << ","
                                        << c.changed.y << " " << c.changed.width << "x" << c.changed.height);
        // before and after start out equal; after then takes fresh noise only inside the changed
        // rectangle.
        std::vector<uint32_t> before = Noise(c.from, 1), after = before;
        std::vector<uint32_t> fresh = Noise(c.from, 2);
        for (int y = c.changed.y; y < c.changed.y + c.changed.height; y++)
            for (int x = c.changed.x; x < c.changed.x + c.changed.width; x++)
                after[size_t(y) * size_t(c.from.width) + size_t(x)] = fresh[size_t(y) * size_t(c.from.width) + size_t(x)];
        // shown is what the window held before the change; want is a full stretch of the new
        // frame.
        std::vector<uint32_t> shown = Whole(before, c.from, c.to);
        const std::vector<uint32_t> want = Whole(after, c.from, c.to);
        // Restretching only this area over the old picture must reproduce want exactly. The area
        // therefore has to cover every target pixel whose linear filter reads a changed source
        // pixel, including neighbours at its edges.
        platform::FrameRect area = platform::StretchedArea(c.changed, c.from.width, c.from.height, c.to.width, c.to.height);
        ASSERT_GT(area.width, 0);
        ASSERT_GT(area.height, 0);
        platform::StretchFramePart(after.data(), c.from.width, c.from.height, c.from.width, shown.data(), c.to.width,
                                   c.to.height, c.to.width, area);
        size_t wrong = 0, first = 0;
        for (size_t i = 0; i < want.size(); i++)
            if (shown[i] != want[i] && wrong++ == 0) first = i;
        EXPECT_EQ(wrong, 0u) << "first at " << first % size_t(c.to.width) << ", " << first / size_t(c.to.width);
        // The area stays near the change: a few target pixels around its image.
        const double sx = double(c.to.width) / c.from.width, sy = double(c.to.height) / c.from.height;
        // Example: 800 to 1000 with a change 20 wide gives sx = 1.25, so the area may be at most
        // int(24 * 1.25) + 4 = 34 target pixels wide.
        EXPECT_LE(area.width, int((c.changed.width + 4) * sx) + 4);
        EXPECT_LE(area.height, int((c.changed.height + 4) * sy) + 4);
    }
}

TEST(FrameStretch, NothingChangedStretchesNothing)
{
    // A change of zero width yields an area with no pixels.
    platform::FrameRect area = platform::StretchedArea(platform::FrameRect{10, 10, 0, 5}, 800, 600, 1000, 750);
    EXPECT_EQ(area.width * area.height, 0);
}
