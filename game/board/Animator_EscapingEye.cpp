/*
 * Flies a popped gloob's eye along a Catmull-Rom curve of control points, from where it popped to
 * a fixed end point, and turns it to face its direction of travel. The constructor builds the
 * points and the speed. Update moves the parameter t through PathPoint and can add rainbow trail
 * sprites or stars to the host's effects. Draw tints the eye with the colour copied at
 * construction. The host is told of the catch from the destructor, so the credit lands whenever
 * the animator is destroyed.
 */
#include "board/Animator_EscapingEye.h"
#include "core/Resources.h"

#include "core/Draw.h"
#include "render/Graphics.h"
#include "base/Random.h"

#include <algorithm>
#include <cmath>
#include "board/Board.h"
#include "board/BoardHost.h"
#include "board/Gloob.h"
#include "effects/Animator_SpriteFader.h"
#include "effects/Animator_Star.h"

using Draw::SinDeg;
using Draw::CosDeg;

Animator_EscapingEye::Animator_EscapingEye(BoardHost* boardHost, float px, float py, Gloob* gloob, float units)
    : Animator(px, py), host(boardHost), amount(units)
{
    debugName = "Animator_EscapingEye";
    tag = kTag;
    // Styles and colour are copied now, so the eye keeps no pointer to the gloob; a null gloob
    // gives style 0 and white.
    eyeStyle = gloob ? gloob->eyeStyle : 0;
    pupilStyle = gloob ? gloob->pupilStyle : 0;
    base = (gloob && gloob->board) ? gloob->board->palette.base[gloob->color] : Color(1, 1, 1);
    // The start is stored twice, or three times one time in five, so the first segment barely
    // moves. With three equal control points S and next point D, the curve reduces to S + 0.5(D -
    // S)(u³ - u²). That backs away from D by at most 2/27 of the gap, at u = 2/3, before setting
    // off. The extra copy adds one fully still segment first.
    points.push_back(Point(px, py));
    points.push_back(Point(px, py));
    if (gRandom.Get(5) == 0) points.push_back(Point(px, py));
    float high = 80 + float(gRandom.Get(20, true));
    // The peak takes the smaller of the two y values: a band near 80, or about 200 less than the
    // start.
    float alt = py - 200 + float(gRandom.Get(20, true));
    points.push_back(Point(px + float(gRandom.Get(100, true)), high < alt ? high : alt));
    float towardX = 164 + float(gRandom.Get(25, true));
    float towardY = 50 + float(gRandom.Get(15, true));
    points.push_back(Point(towardX, towardY));
    if (gRandom.Get(5) == 0) points.push_back(Point(124, 150));
    points.push_back(Point(113, 319));
    // Speed is measured in control points per update. For example, Get returning 5 gives 1.35 ×
    // 0.025 = 0.03375, and Update adds 0.0001 to it each step.
    speed = 1.35f * (0.02f + 0.001f * float(gRandom.Get(10)));
    // The wobble adds 6 × sin(24° × ticks left) to x, which makes four full swings over 60
    // updates.
    if (gRandom.Get(5) == 0) wobbleTicks = 60;
}

Animator_EscapingEye::~Animator_EscapingEye()
{
    // The bottle is credited at destruction, so an eye removed before reaching the end still
    // counts, with sparkling as it last stood.
    if (host) host->CatchEye(amount, sparkling);
}

// Catmull-Rom through the points; t counts points.
Point Animator_EscapingEye::PathPoint(float at) const
{
    // Segment i is clamped to 0..n-2, and the neighbours p0 and p3 are clamped to the ends, so the
    // end points act as their own outer neighbours. For n = 6 and at = 2.5: i = 2, u = 0.5, and
    // points 1 to 4 are blended, giving p1 at u = 0 and p2 at u = 1.
    int n = int(points.size());
    int i = std::clamp(int(at), 0, n - 2);
    float u = at - float(i);
    const Point& p0 = points[size_t(std::max(i - 1, 0))];
    const Point& p1 = points[size_t(i)];
    const Point& p2 = points[size_t(i + 1)];
    const Point& p3 = points[size_t(std::min(i + 2, n - 1))];
    float u2 = u * u, u3 = u2 * u;
    auto blend = [&](float a, float b, float c, float d) {
        return 0.5f * (2 * b + (-a + c) * u + (2 * a - 5 * b + 4 * c - d) * u2 + (-a + 3 * b - 3 * c + d) * u3);
    };
    return Point(blend(p0.x, p1.x, p2.x, p3.x), blend(p0.y, p1.y, p2.y, p3.y));
}

void Animator_EscapingEye::Update()
{
    Point before(x, y);
    t += speed;
    speed += 0.0001f;
    ticks++;
    // Killing as soon as t reaches the last index keeps PathPoint's u below 1 on the final
    // segment.
    if (t >= float(points.size() - 1))
    {
        Kill();
        return;
    }
    Point p = PathPoint(t);
    if (wobbleTicks > 0)
    {
        p.x += 6 * SinDeg(float(wobbleTicks) * 24);
        wobbleTicks--;
    }
    x = p.x;
    y = p.y;
    // atan2(dx, -dy) gives 0° when y decreases and 90° when x increases. The previous heading is
    // kept on an update where the eye did not move.
    if (x != before.x || y != before.y) angle = std::atan2(x - before.x, -(y - before.y)) * 180.0f / 3.1415925f;
    twinkle = 0.25f + 0.75f * gRandom.GetFloat();
    if (rainbow && host)
    {
        auto* trail = new Animator_SpriteFader(Res().Tex("Textures\\rainbowbonus"), Color(1, 1, 1), x, y, Point(), 0.05f,
                                               0, 0);
        // Trail sprites fade in over the first three points of the path; for example, alpha is 0.5
        // at t = 1.5.
        trail->alpha = t < 3 ? t / 3.0f : 1.0f;
        trail->angle = angle;
        host->Effects().Add(trail);
    }
    if (sparkling && host && ticks % 10 == 0)
    {
        Point jitter = gRandom.Jitter(20);
        auto* star = new Animator_Star(x + jitter.x, y + jitter.y);
        star->size = 0.25f;
        host->Effects().Add(star);
    }
}

void Animator_EscapingEye::Draw()
{
    gGraphics.PushColor();
    gGraphics.SetColor(base, 1);
    Draw::Centered(Res().Strip("Textures\\eyes"), eyeStyle, x, y, 0.7f, angle);
    gGraphics.SetColor(1, 1, 1, 0.5f + 0.5f * twinkle);
    Draw::Centered(Res().Strip("Textures\\pupils"), pupilStyle, x, y, 0.7f, angle);
    gGraphics.PopColor();
}
