/*
 * Gives each demonstration gloob random looks when it is made, then moves its wobble, blinks and
 * squash on by one step per Update call. Frame turns that state into the body frame index, which
 * Draw and DrawShine both use, so the shine always matches the body. Draw layers a rainbow strip
 * or a tinted base and highlight strip, then an optional colour-blind symbol, the eyes, and either
 * shut lids or pupils pushed toward the look angle. All random values come from the shared
 * gRandom.
 */
#include "tutorial/DemoGloob.h"
#include "core/GameState.h"
#include "core/Resources.h"

#include "board/Board.h"
#include "core/Draw.h"
#include "board/Gloob.h"
#include "App.h"
#include "render/Graphics.h"
#include "base/Random.h"

#include <algorithm>
#include <cmath>

namespace
{
// Eye centres per eye style (left, right) and how far the pupils reach: the
// layout of the eye art, the same the board's gloobs use.
struct EyeLayout
{
    // Left and right eye centres within the eye art, and how far a pupil may move from each along
    // x and y.
    float lx, ly, rx, ry, reachX, reachY;
};
const EyeLayout kEyes[4] = {
    {34, 60, 53, 62, 4, 5},
    {33, 62, 53, 63, 5, 4},
    {34, 63, 52, 62, 4, 4},
    {35, 62, 54, 62, 5, 4},
};

// How long a blink keeps the lids shut, and how rarely a resting gloob blinks.
constexpr int kBlinkTicks = 10;
// While the eyes are open, a blink starts with a chance of 1 in 900 per update.
constexpr int kBlinkChance = 900;
// Squash: growth per pixel moved, the most it reaches and how it settles.
constexpr float kSquashPerPixel = 0.2f;
constexpr float kSquashMax = 9;
// From the largest squash of 9, settling by 0.93 per update falls below 1, and so snaps to 0,
// after 31 updates.
constexpr float kSquashSettle = 0.93f;
} // namespace

DemoGloob::DemoGloob(int colorIndex) : color(colorIndex)
{
    NewLooks();
    // The wobble starts at a random point of its 20-frame cycle, 0..19.
    wobblePhase = float(gRandom.Get(20));
    wobbleDirection = gRandom.Get(2) ? 1.0f : -1.0f;
    static const float speeds[3] = {0.2f, 0.22f, 0.18f};
    // For example 0.2 / 1.75 is about 0.114 frames per update, so a full cycle takes about 175
    // updates.
    wobbleSpeed = speeds[gRandom.Get(3)] / 1.75f;
    eyeOffsetY = float(gRandom.Get(3));
}

void DemoGloob::NewLooks()
{
    eyeStyle = gRandom.Get(4);
    pupilStyle = gRandom.Get(6);
    lookAngle = float(gRandom.Get(360));
}

void DemoGloob::Update(float movedX, float movedY)
{
    // Moving one way stretches the gloob that way; at rest the stretch settles.
    auto follow = [](float& grow, float& opposite, float moved, bool still) {
        // Motion one way clears the opposite squash and grows this one by 0.2 per pixel: 45 pixels
        // reach the cap of 9.
        if (moved > 0)
        {
            opposite = 0;
            grow = std::min(kSquashMax, grow + moved * kSquashPerPixel);
        }
        else if (still && grow != 0)
        {
            grow *= kSquashSettle;
            if (grow < 1) grow = 0;
        }
    };
    // Each axis is passed twice with the motion negated, so negative motion grows the opposite
    // squash.
    follow(squashDown, squashUp, movedY, movedY == 0);
    follow(squashUp, squashDown, -movedY, movedY == 0);
    follow(squashRight, squashLeft, movedX, movedX == 0);
    follow(squashLeft, squashRight, -movedX, movedX == 0);

    wobblePhase += wobbleSpeed * wobbleDirection;
    // Keeps the phase in 0..20 in either direction of wobble.
    if (wobblePhase >= 20) wobblePhase -= 20;
    if (wobblePhase < 0) wobblePhase += 20;

    // During a blink the counter only counts down; a new blink and a new look angle come only with
    // the eyes open.
    if (blinkTicks > 0) blinkTicks--;
    else if (gRandom.Get(kBlinkChance) == 0)
    {
        blinkTicks = kBlinkTicks;
        lookAngle = float(gRandom.Get(360));
    }
}

int DemoGloob::Frame() const
{
    // Each way of motion has a run of ten frames that stretch further.
    if (squashDown) return 20 + std::min(9, int(squashDown));
    // When several squashes are set, down wins, then left, right and up; a squash of 3.5 downward
    // gives frame 23.
    if (squashLeft) return 30 + std::min(9, int(squashLeft));
    if (squashRight) return 40 + std::min(9, int(squashRight));
    if (squashUp) return 50 + std::min(9, int(squashUp));
    return int(wobblePhase) % 20;
}

void DemoGloob::DrawShine(App* app, const Color& shine, float amount, float x, float y) const
{
    // Nothing is drawn for an amount of 0 or less.
    if (!app || amount <= 0) return;
    gGraphics.PushColor();
    gGraphics.SetAdditive(true);
    gGraphics.SetColor(shine, std::min(1.0f, amount));
    // A rainbow gloob shines with its own body strip; all others use the highlight strip.
    Draw::Centered(Res().Strip(color == kRainbow ? "textures\\rainbowgloob" : "Textures\\Gloob-Hilite"), Frame(), x + 40, y + 41);
    gGraphics.SetAdditive(false);
    gGraphics.PopColor();
}

void DemoGloob::Draw(App* app, const Palette& palette, float x, float y, float glow) const
{
    if (!app) return;
    const int c = std::clamp(color, 0, 8);
    const int frame = Frame();

    if (c == kRainbow)
    {
        gGraphics.SetColor(1, 1, 1, 1);
        Draw::Centered(Res().Strip("textures\\rainbowgloob"), frame, x + 40, y + 41);
    }
    else
    {
        gGraphics.SetColor(palette.base[c], 1);
        Draw::Centered(Res().Strip("Textures\\Gloob-Base"), frame, x + 40, y + 41);
        gGraphics.SetColor(palette.highlight[c], 1);
        Draw::Centered(Res().Strip("Textures\\Gloob-Hilite"), frame, x + 40, y + 41);
    }
    gGraphics.ResetColor();

    // Eyes, bobbing with the wobble; a lit gloob looks up.
    const float ex = x, ey = y + 1 - 10 * glow;
    const float bob = Draw::SinDeg(wobblePhase * 8.1825f);
    // White and rainbow gloobs get no colour-blind symbol; teal uses symbol frame 6.
    if (State().colorBlind && c != kWhite && c != kRainbow)
        Draw::Centered(Res().Strip("Textures\\ColorblindSymbols"), c == kTeal ? 6 : c, ex + 41, ey + 25 + eyeOffsetY + bob);

    const EyeLayout& layout = kEyes[eyeStyle & 3];
    const float ox = ex - 2, oy = ey - 4 + eyeOffsetY + bob;
    Draw::Centered(Res().Strip("Textures\\eyes"), eyeStyle & 3, ox + 40, oy + 40);
    // A blinking gloob gets lids tinted in its base colour and no pupils.
    if (blinkTicks > 0)
    {
        gGraphics.SetColor(palette.base[c], 1);
        Draw::Centered(Res().Tex("Textures\\sleepyeyes"), ox + 40, oy + 40);
        gGraphics.ResetColor();
        return;
    }
    // At a glow of 0.5 the pupils move only half as far.
    const float reach = 1 - glow;
    // An angle of 0 gives (0, -1), a look straight up; 90 gives (1, 0), a look to the right.
    const float lookX = Draw::SinDeg(lookAngle), lookY = -Draw::SinDeg(lookAngle + 90);
    const float px = lookX * layout.reachX * reach, py = lookY * layout.reachY * reach;
    SpriteStrip* pupils = Res().Strip("Textures\\pupils");
    Draw::Centered(pupils, pupilStyle, ox + layout.lx + px, oy + layout.ly + py);
    Draw::Centered(pupils, pupilStyle, ox + layout.rx + px, oy + layout.ry + py);
}
