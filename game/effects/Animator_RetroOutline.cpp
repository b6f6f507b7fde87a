#include "effects/Animator_RetroOutline.h"

#include "core/Draw.h"
#include "render/Graphics.h"
#include "base/Random.h"
#include "render/Sprite.h"

#include <algorithm>

using Draw::SinDeg;

namespace
{
// Soft pastels, one per outline in turn.
const Color kPastels[5] = {
    Color(1.0f, 0.72f, 0.86f, 1), // pink
    Color(0.72f, 0.86f, 1.0f, 1), // sky
    Color(0.74f, 1.0f, 0.80f, 1), // mint
    Color(1.0f, 0.97f, 0.70f, 1), // lemon
    Color(0.86f, 0.76f, 1.0f, 1), // lavender
};
int colourTurn = 0;

constexpr float kStartAlpha = 0.5f;
constexpr int kSparkleEvery = 4;       // updates between two new sparkles
constexpr float kSparkleMinAlpha = 0.05f; // no new sparkles on an outline this faint
constexpr int kEdgePicks = 16;         // tries to land a sparkle on the image's edge
constexpr int kEdgeProbe = 3;          // pixels looked across to find the edge
} // namespace

Animator_RetroOutline::Animator_RetroOutline(float px, float py, Sprite* outlineImage)
    : Animator(px, py), image(outlineImage)
{
    debugName = "Animator_RetroOutline";
    // The turn advances before use, so the first outline of a run takes the second pastel.
    colourTurn = (colourTurn + 1) % 5;
    color = kPastels[colourTurn];
    alpha = kStartAlpha;
    scale = 1;
}

void Animator_RetroOutline::Update()
{
    alpha -= kFadePerUpdate;
    scale += kGrowthPerUpdate;
    age++;

    for (Sparkle& s : sparkles) s.p += s.step;
    sparkles.erase(std::remove_if(sparkles.begin(), sparkles.end(), [](const Sparkle& s) { return s.p >= 180; }),
                   sparkles.end());
    if (age % kSparkleEvery == 0 && alpha > kSparkleMinAlpha) SpawnSparkle();

    if (alpha <= 0) Kill();
}

void Animator_RetroOutline::SpawnSparkle()
{
    if (!image || !image->IsLoaded()) return;
    const int w = image->Width(), h = image->Height();
    if (w <= 2 * kEdgeProbe || h <= 2 * kEdgeProbe) return;
    // A random point inside the shape whose neighbourhood leaves it: an edge pixel.
    for (int attempt = 0; attempt < kEdgePicks; attempt++)
    {
        int px = kEdgeProbe + gRandom.Get(w - 2 * kEdgeProbe);
        int py = kEdgeProbe + gRandom.Get(h - 2 * kEdgeProbe);
        if (image->AlphaAt(px, py) <= 0.5f) continue;
        bool edge = image->AlphaAt(px + kEdgeProbe, py) <= 0.5f || image->AlphaAt(px - kEdgeProbe, py) <= 0.5f ||
                    image->AlphaAt(px, py + kEdgeProbe) <= 0.5f || image->AlphaAt(px, py - kEdgeProbe) <= 0.5f;
        if (!edge) continue;
        Sparkle s;
        s.dx = float(px) - float(w) / 2;
        s.dy = float(py) - float(h) / 2;
        s.p = 0;
        s.step = 6 + float(gRandom.Get(5));
        s.size = 8 + float(gRandom.Get(9));
        sparkles.push_back(s);
        return;
    }
}

void Animator_RetroOutline::DrawSparkle(const Sparkle& s) const
{
    const float swell = SinDeg(s.p);
    const float a = std::min(1.0f, alpha * 2) * swell;
    if (a <= 0) return;
    const float cx = x + s.dx * scale, cy = y + s.dy * scale;
    const float ray = s.size * swell, width = 1.2f + swell;
    // The core is white, the tips fade out in the outline's colour.
    const Color core(1, 1, 1, a);
    const Color tip(color.r, color.g, color.b, 0);
    gGraphics.FillQuad(Point(cx - ray, cy), Point(cx, cy - width), Point(cx, cy + width), Point(cx + ray, cy),
                       tip, core, core, tip);
    gGraphics.FillQuad(Point(cx, cy - ray), Point(cx - width, cy), Point(cx + width, cy), Point(cx, cy + ray),
                       tip, core, core, tip);
}

void Animator_RetroOutline::Draw()
{
    gGraphics.PushColor();
    gGraphics.SetAdditive(true);
    gGraphics.SetColor(color, std::max(0.0f, alpha));
    Draw::Centered(image, x, y, scale);
    gGraphics.ResetColor();
    for (const Sparkle& s : sparkles) DrawSparkle(s);
    gGraphics.SetAdditive(false);
    gGraphics.PopColor();
}
