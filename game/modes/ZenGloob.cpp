#include "modes/ZenGloob.h"
#include "core/Resources.h"

#include "core/Draw.h"
#include "modes/GameInterface_Zen.h"
#include "App.h"
#include "render/Graphics.h"
#include "base/Random.h"

#include <algorithm>
#include <cmath>

namespace
{
// The eyes of a zen are the board's eyes made smaller, sitting a little below
// the middle of the body: 0.7 of the art when the body is fully grown.
constexpr float kEyeScale = 0.7f;
constexpr float kEyeDrop = 2;

// Turns an offset clockwise on screen by `degrees`.
Point Turn(float dx, float dy, float degrees)
{
    float c = Draw::CosDeg(degrees), s = Draw::SinDeg(degrees);
    return Point(dx * c - dy * s, dx * s + dy * c);
}
} // namespace

const Color ZenGloob::kBaseColours[kColourCount] = {
    {0.65f, 0, 0, 1},         {0, 0.65f, 0, 1},      {0, 0, 1, 1},         {1, 0.4f, 0, 1},
    {1, 1, 0, 1},             {0.8f, 0, 0.8f, 1},    {1, 1, 1, 1},         {0.325f, 0.75f, 0.85f, 1},
    {0.65f, 0.25f, 0.25f, 1}, {0.25f, 0.65f, 0.25f, 1}, {0.25f, 0.25f, 1, 1}, {1, 0.5f, 0, 1},
    {1, 1, 0.25f, 1},         {0.8f, 0.25f, 0.8f, 1}, {1, 1, 1, 1},         {0.325f, 0.75f, 0.85f, 1},
};

const Color ZenGloob::kHighlightColours[kColourCount] = {
    {1, 0.25f, 0.25f, 1},  {0.25f, 0.9f, 0.25f, 1}, {0.35f, 0.35f, 1, 1}, {1, 0.75f, 0.1f, 1},
    {1, 1, 0.55f, 1},      {1, 0.45f, 1, 1},        {1, 1, 1, 1},         {0.5f, 1, 1, 1},
    {1, 0.4f, 0.4f, 1},    {0.45f, 0.9f, 0.45f, 1}, {0.55f, 0.55f, 1, 1}, {1, 0.85f, 0.3f, 1},
    {1, 1, 0.55f, 1},      {1, 0.65f, 1, 1},        {1, 1, 1, 1},         {0.5f, 1, 1, 1},
};

const ZenGloob::EyeLayout& ZenGloob::Eyes(int style) { return Gloob::Eyes(std::clamp(style, 0, 3)); }

ZenGloob::ZenGloob(GameInterface_Zen* game, float startVx, float startVy, float bodySize, int flyingValue, int zenKind)
    : owner(game), vx(startVx), vy(startVy), vx0(startVx), vy0(startVy), size(bodySize), flying(flyingValue),
      kind(zenKind), app(gApp)
{
    debugName = "ZenGloob";
    eyeStyle = gRandom.Get(4);
    pupilStyle = gRandom.Get(6);
    if (kind == 1)
    {
        int i = gRandom.Get(kColourCount);
        baseColour = kBaseColours[i];
        highlightColour = kHighlightColours[i];
    }
}

void ZenGloob::Update()
{
    if (IsKilled()) return;
    if (!glowPeaked)
    {
        glow = std::min(glow + 0.1f, 1.0f);
        glowPeaked = glow >= 1;
    }
    else
    {
        glow = std::max(glow - 0.02f, 0.0f);
    }
    // The left wall only stands above the bottle: lower down a zen may leave
    // on the left and falls to the floor of the picture.
    if (x < 0 && y < 300)
    {
        x = 0;
        vx = std::fabs(vx);
        vy = 0;
    }
    if (x >= 800)
    {
        x = 799;
        vx = -std::fabs(vx);
        vy = 0;
    }
    frame = std::min(frame + 0.15f, 3.0f);
    x += vx;
    y += vy;
    vy += 0.25f;
    if (flying == 1 && vy > 0) TouchHeap();
    if (!IsKilled() && y >= kFloorY) Settle();
    angle += spin;
}

void ZenGloob::TouchHeap()
{
    Point contact;
    if (!owner || !owner->FindContact(int(x), int(y), kind, contact)) return;
    auto solid = [this](float px, float py) { return owner->IsSolid(int(px), int(py)); };
    const bool left = solid(x - 40, y), right = solid(x + 40, y), below = solid(x, y + 30);
    const bool lowLeft = solid(x - 40, y + size), innerLeft = solid(x - 20, y + size);
    const bool lowRight = solid(x + 40, y + size), innerRight = solid(x + 20, y + size);

    // Hemmed in at both sides and below, any footing holds it; in the open it
    // needs footing under all four probes.
    bool rests = (left && right && below) ? (lowLeft || innerLeft || lowRight || innerRight)
                                          : (lowLeft && innerLeft && lowRight && innerRight);
    if (rests)
    {
        Settle();
        return;
    }
    // It rolls away from the zen it touched, never faster than it was thrown.
    const float limit = std::fabs(vx0);
    if (contact.x < x)
    {
        spin = 1.5f;
        vy = 2;
        if (vx < 0) vx = 0;
        if (lowLeft) vx += 0.2f;
        if (innerLeft) vx += 0.1f;
        if (vx > limit) vx = limit;
    }
    else if (lowRight || innerRight)
    {
        spin = -1.5f;
        vy = 2;
        if (vx > 0) vx = 0;
        if (lowRight) vx -= 0.2f;
        if (innerRight) vx -= 0.1f;
        if (vx < -limit) vx = -limit;
    }
}

void ZenGloob::Settle()
{
    if (IsKilled()) return;
    if (owner) owner->PaintZen(x, y, flying, kind, this);
    Kill();
}

void ZenGloob::Draw()
{
    if (!app) return;
    const int bodyFrame = std::clamp(int(frame), 0, 3);
    gGraphics.PushColor();
    gGraphics.ResetColor();
    if (kind == 0)
    {
        Draw::Centered(Res().Strip("textures\\zens\\pop-rainbow"), bodyFrame, x, y, 1, angle);
    }
    else
    {
        gGraphics.SetColor(baseColour);
        Draw::Centered(Res().Strip("textures\\zens\\pop-color"), bodyFrame, x, y, 1, angle);
        gGraphics.SetColor(highlightColour);
        Draw::Centered(Res().Strip("textures\\zens\\pop-hilite"), bodyFrame, x, y, 1, angle);
    }
    gGraphics.ResetColor();

    // The eyes grow with the body; the pupils look where the zen flies.
    const float scale = kEyeScale * (0.5f + frame / 6.0f);
    const EyeLayout& eyes = Eyes(eyeStyle);
    const float meanX = (eyes.lx + eyes.rx) / 2, meanY = (eyes.ly + eyes.ry) / 2;
    // Offsets from the body centre of the eye strip's frame centre, before turning.
    const float fx = (40 - meanX) * scale, fy = kEyeDrop + (40 - meanY) * scale;
    Point whites = Turn(fx, fy, angle);
    Draw::Centered(Res().Strip("Textures\\eyes"), eyeStyle, x + whites.x, y + whites.y, scale, angle);
    float speed = std::sqrt(vx * vx + vy * vy);
    float lookX = speed > 0 ? vx / speed : 0, lookY = speed > 0 ? vy / speed : 0;
    for (int side = 0; side < 2; side++)
    {
        float ex = side == 0 ? eyes.lx : eyes.rx, ey = side == 0 ? eyes.ly : eyes.ry;
        // The pupil turns with the body; its reach follows the flight on screen.
        Point centre = Turn(fx + (ex - 40) * scale, fy + (ey - 40) * scale, angle);
        float px = x + centre.x + lookX * eyes.reachX * scale, py = y + centre.y + lookY * eyes.reachY * scale;
        Draw::Centered(Res().Strip("Textures\\pupils"), pupilStyle, px, py, scale, angle);
    }

    if (glow != 0)
    {
        gGraphics.SetColor(1, 1, 1, glow);
        Draw::Centered(Res().Tex("Textures\\zenlight"), x, y);
    }
    gGraphics.PopColor();
}
