// paint_effects: paints the light and particle effects.
//
// Input:  the texture manifest (names, sizes, frame counts of the "effects" kit).
// Output: glows, rings, sparkles, stars, rainbows, the drag rainbow, the
//         screen transition stars, the level-up spiral and lights, glares,
//         hint markers, the round backdrop disc, candy, swirl and the zen
//         charms, as PNG files with real alpha on transparent backgrounds.
// Limits: everything drawn for additive or tinted use is white or pale with
//         alpha; the transition stars are pure yellow (255, 255, 0) because
//         the game fills the rest of the screen with that colour.

#include "Draw.h"
#include "Lettering.h"
#include "Rng.h"
#include "TextureKit.h"

#include <cmath>
#include <string>

namespace
{
// Fills a disc with colours running around the centre (hue by angle).
void ConicDisc(cairo_t* cr, double cx, double cy, double r, double hue0, double sat, double val)
{
    // Paints the effects kit. main calls eight group painters in a fixed order. Each one opens a
    // canvas with kit.Begin by manifest name, draws with cairo and the Draw helpers, and hands it
    // to kit.Save under the same name. Shared helpers give the recurring looks: ConicDisc lays
    // down a hue wheel, RingMask cuts a canvas down to a soft ring, and Glow and Sparkle add soft
    // light. Most rings are made by painting the whole canvas one colour and then masking it, so
    // colour and alpha shape are set separately. Charms builds strips frame by frame, with Emblem
    // picking the shape from the frame index.
    const int n = 180;
    // 180 wedges of 2° each, starting at the top (−π/2) and going round.
    for (int k = 0; k < n; ++k)
    {
        // Each wedge spans 1.5 steps, so it overlaps the next one by half a step and the
        // antialiased seams between wedges are covered.
        const double a0 = 2 * M_PI * k / n - M_PI / 2, a1 = 2 * M_PI * (k + 1.5) / n - M_PI / 2;
        cairo_new_path(cr);
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, r, a0, a1);
        cairo_close_path(cr);
        // Hue rises by 1/180 per wedge from hue0. Changing hue0 turns the whole wheel, which
        // Charms does per frame.
        Draw::SetColor(cr, Draw::Hsv(hue0 + double(k) / n, sat, val));
        cairo_fill(cr);
    }
}

// Keeps only a ring of the canvas: alpha rises from r0 to the peak at r1 and falls to r2.
void RingMask(Canvas& c, double cx, double cy, double r0, double r1, double r2, double peak = 1)
{
    // The canvas is drawn through the mask into a second canvas, then the original is cleared and
    // the result stamped back.
    Canvas masked(c.Width(), c.Height());
    cairo_t* cr = masked.Cr();
    cairo_set_source_surface(cr, c.Surface(), 0, 0);
    cairo_pattern_t* m = cairo_pattern_create_radial(cx, cy, r0, cx, cy, r2);
    // k is where the peak falls along the gradient; e.g. RainbowSplode's 30, 52, 63 gives k =
    // 22/33 ≈ 0.67.
    const double k = (r1 - r0) / (r2 - r0);
    // Both end stops have zero alpha. Under cairo's default padding, everything inside r0 and
    // outside r2 is therefore cleared.
    cairo_pattern_add_color_stop_rgba(m, 0, 0, 0, 0, 0);
    // Alpha is 35% of the peak halfway up the rise and 45% halfway down the fall, which softens
    // both edges of the ring.
    cairo_pattern_add_color_stop_rgba(m, k * 0.5, 0, 0, 0, peak * 0.35);
    cairo_pattern_add_color_stop_rgba(m, k, 0, 0, 0, peak);
    cairo_pattern_add_color_stop_rgba(m, k + (1 - k) * 0.5, 0, 0, 0, peak * 0.45);
    cairo_pattern_add_color_stop_rgba(m, 1, 0, 0, 0, 0);
    cairo_mask(cr, m);
    cairo_pattern_destroy(m);
    c.Clear();
    c.Stamp(masked, 0, 0);
}

// A soft round glow.
void Glow(cairo_t* cr, double cx, double cy, double r, Rgb color, double alpha)
{
    // Alpha falls from the full value at the centre to 60% at a quarter of the radius, 18% at 60%,
    // and zero at the edge.
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    Draw::Radial(cr, cx, cy, 0, cx, cy, r,
                 {{0, color, alpha}, {0.25, color, alpha * 0.6}, {0.6, color, alpha * 0.18}, {1, color, 0}});
    cairo_fill(cr);
}

// A sparkle: n thin rays with a soft core.
void Sparkle(cairo_t* cr, double cx, double cy, double r, int rays, Rgb color, double alpha, double thin = 0.14)
{
    // The soft core glow covers 70% of the radius and sits under the rays.
    Glow(cr, cx, cy, r * 0.7, color, alpha * 0.7);
    cairo_new_path(cr);
    // The rays' inner radius is r × thin, so a smaller thin gives needle-like rays.
    Draw::Star(cr, cx, cy, rays, r, r * thin, 0);
    Draw::Radial(cr, cx, cy, 0, cx, cy, r, {{0, Draw::Grey(1), alpha}, {0.5, color, alpha * 0.8}, {1, color, 0}});
    cairo_fill(cr);
    cairo_new_path(cr);
    // A small solid dot, 12% of the radius, marks the hot centre.
    cairo_arc(cr, cx, cy, r * 0.12, 0, 2 * M_PI);
    Draw::SetColor(cr, Draw::Grey(1), alpha);
    cairo_fill(cr);
}

void Rainbows(TextureKit& kit)
{
    // Drag rainbow: colours run down the column, soft across it and at its ends.
    {
        auto c = kit.Begin("Textures\\DragRainbow");
        cairo_t* cr = c->Cr();
        // 25 stops with hue k/24 run down the full height; hue 0 and hue 1 are both red, so the
        // column starts and ends red.
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, c->Height());
        for (int k = 0; k <= 24; ++k)
        {
            const Rgb col = Draw::Hsv(k / 24.0, 0.85, 1);
            cairo_pattern_add_color_stop_rgb(p, k / 24.0, col.r, col.g, col.b);
        }
        cairo_set_source(cr, p);
        cairo_pattern_destroy(p);
        // Horizontal alpha profile that peaks at 0.85 in the middle column and falls to 0 at both
        // sides. cairo_mask paints the vertical rainbow through it.
        cairo_pattern_t* m = cairo_pattern_create_linear(0, 0, c->Width(), 0);
        const double prof[9] = {0, 0.08, 0.3, 0.65, 0.85, 0.65, 0.3, 0.08, 0};
        for (int k = 0; k < 9; ++k)
            cairo_pattern_add_color_stop_rgba(m, k / 8.0, 0, 0, 0, prof[k]);
        cairo_mask(cr, m);
        cairo_pattern_destroy(m);
        // A bright core line.
        cairo_new_path(cr);
        cairo_rectangle(cr, 0, 0, c->Width(), c->Height());
        // A white streak over the middle 40% of the width, at most 35% alpha.
        Draw::Linear(cr, 0, 0, c->Width(), 0,
                     {{0.3, Draw::Grey(1), 0}, {0.5, Draw::Grey(1), 0.35}, {0.7, Draw::Grey(1), 0}});
        cairo_fill(cr);
        c->FadeEdges(12);
        kit.Save("Textures\\DragRainbow", *c);
    }
    // Rainbow blast ring.
    {
        auto c = kit.Begin("Textures\\RainbowSplode");
        // Full hue wheel, later cut down to a ring between radius 30 and 63 that peaks at 52.
        ConicDisc(c->Cr(), 64, 64, 64, 0, 0.85, 1);
        RingMask(*c, 64, 64, 30, 52, 63);
        kit.Save("Textures\\RainbowSplode", *c);
    }
    // Rainbow arc with two little clouds at its feet.
    {
        auto c = kit.Begin("Textures\\Rainbow");
        cairo_t* cr = c->Cr();
        const double cx = 128, cy = 118;
        // Seven bands, radius 112 down to 58 in steps of 9. At 9.5 px wide, neighbours overlap by
        // half a pixel, so no gaps show.
        for (int k = 0; k < 7; ++k)
        {
            const double r = 112 - k * 9;
            cairo_new_path(cr);
            // From π to 2π is the upper half circle, which gives the arch.
            cairo_arc(cr, cx, cy, r, M_PI, 2 * M_PI);
            cairo_set_line_width(cr, 9.5);
            // Hue k/7.5 ends at 0.8 for k = 6, so the inner band stops short of wrapping back to
            // red.
            Draw::SetColor(cr, Draw::Hsv(k / 7.5, 0.8, 1), 0.9);
            cairo_stroke(cr);
        }
        for (int side = -1; side <= 1; side += 2)
        {
            // Clouds at cx ± 84, at the feet of the outer band. Each tuple is one puff: x offset,
            // y offset, radius.
            const double x = cx + side * 84;
            for (const auto& b : {std::tuple{-14.0, 6.0, 12.0}, std::tuple{0.0, 0.0, 16.0}, std::tuple{15.0, 5.0, 12.0}})
            {
                cairo_new_path(cr);
                cairo_arc(cr, x + std::get<0>(b), 112 + std::get<1>(b), std::get<2>(b), 0, 2 * M_PI);
                // All puffs share one fixed gradient band from y 95 to 128, so they shade as a
                // single cloud.
                Draw::Linear(cr, 0, 95, 0, 128, {{0, Draw::Grey(1)}, {1, {0.82, 0.86, 0.98}}});
                cairo_fill(cr);
            }
        }
        c->FadeEdges(2);
        kit.Save("Textures\\Rainbow", *c);
    }
    // Horizontal band for the level-up, seamless left to right.
    {
        auto c = kit.Begin("Textures\\ReleaseRainbow");
        cairo_t* cr = c->Cr();
        const int w = c->Width(), h = c->Height();
        // Drawn in 2 px columns, each shifted vertically by the wave.
        for (int x = 0; x < w; x += 2)
        {
            // One full wave per 256 pixels keeps the band seamless when tiled.
            const double wave = 5 * std::sin(2 * M_PI * x / 256.0);
            for (int k = 0; k < 7; ++k)
            {
                cairo_new_path(cr);
                // Stripes start 10.5 px apart but are 11.5 px tall, so adjacent colours overlap
                // and leave no gaps.
                cairo_rectangle(cr, x, 12 + wave + k * 10.5, 2, 11.5);
                Draw::SetColor(cr, Draw::Hsv(k / 7.5, 0.8, 1));
                cairo_fill(cr);
            }
        }
        // Vertical alpha mask: the band fades in over the top 20% and out over the bottom 20% of
        // the height.
        Canvas masked(w, h);
        cairo_set_source_surface(masked.Cr(), c->Surface(), 0, 0);
        cairo_pattern_t* m = cairo_pattern_create_linear(0, 0, 0, h);
        cairo_pattern_add_color_stop_rgba(m, 0, 0, 0, 0, 0);
        cairo_pattern_add_color_stop_rgba(m, 0.2, 0, 0, 0, 1);
        cairo_pattern_add_color_stop_rgba(m, 0.8, 0, 0, 0, 1);
        cairo_pattern_add_color_stop_rgba(m, 1, 0, 0, 0, 0);
        cairo_mask(masked.Cr(), m);
        cairo_pattern_destroy(m);
        c->Clear();
        c->Stamp(masked, 0, 0);
        // Fixed seed, so the sparkle heights and sizes are the same on every run.
        Rng rng(12);
        for (int i = 0; i < 10; ++i)
            Sparkle(c->Cr(), 20 + i * 51.2, rng.Range(20, 76), rng.Range(5, 9), 4, Draw::Grey(1), 0.9);
        kit.Save("Textures\\ReleaseRainbow", *c);
    }
    // Chaser blob: rainbow rings around a white core.
    {
        auto c = kit.Begin("Textures\\rainbowchaser");
        cairo_t* cr = c->Cr();
        cairo_new_path(cr);
        cairo_arc(cr, 16, 16, 16, 0, 2 * M_PI);
        // White core, then six rings from 0.2 to 0.85 of the radius. Hue steps down by 0.15 and
        // alpha by 0.13 each, so the last is near-red at 0.25 alpha; e.g. k = 5 gives hue 0.03.
        cairo_pattern_t* p = cairo_pattern_create_radial(16, 16, 0, 16, 16, 16);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
        for (int k = 0; k < 6; ++k)
        {
            const Rgb col = Draw::Hsv(0.78 - k * 0.15, 0.8, 1);
            cairo_pattern_add_color_stop_rgba(p, 0.2 + k * 0.13, col.r, col.g, col.b, 0.9 - k * 0.13);
        }
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 0, 0, 0);
        cairo_set_source(cr, p);
        cairo_pattern_destroy(p);
        cairo_fill(cr);
        kit.Save("Textures\\rainbowchaser", *c);
    }
    // Rainbow sparkle of the rainbow eye's trail.
    {
        auto c = kit.Begin("Textures\\rainbowbonus");
        cairo_t* cr = c->Cr();
        // The hue wheel is drawn on its own canvas and used as the source, so the four-point star
        // is filled with wheel colours.
        Canvas colours(32, 32);
        ConicDisc(colours.Cr(), 16, 16, 16, 0, 0.8, 1);
        cairo_set_source_surface(cr, colours.Surface(), 0, 0);
        cairo_new_path(cr);
        Draw::Star(cr, 16, 16, 4, 15.5, 4.5, 0, 0.1);
        cairo_fill(cr);
        // A white glow on top bleaches the centre.
        Glow(cr, 16, 16, 9, Draw::Grey(1), 0.95);
        kit.Save("Textures\\rainbowbonus", *c);
    }
}

void Rings(TextureKit& kit)
{
    {
        auto c = kit.Begin("Textures\\Shockwave");
        cairo_t* cr = c->Cr();
        // Plain white first; RingMask then gives the ring its soft alpha, and the game can tint
        // it.
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        RingMask(*c, 64, 64, 26, 54, 63);
        kit.Save("Textures\\Shockwave", *c);
    }
    {
        auto c = kit.Begin("Textures\\RetroCircle");
        cairo_t* cr = c->Cr();
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        // A narrow soft ring (52–63, peak 59), plus a crisp line at radius 59 drawn after masking
        // so the line stays sharp.
        RingMask(*c, 64, 64, 52, 59, 63);
        cairo_new_path(cr);
        cairo_arc(cr, 64, 64, 59, 0, 2 * M_PI);
        cairo_set_line_width(cr, 1.6);
        Draw::SetColor(cr, Draw::Grey(1), 0.9);
        cairo_stroke(cr);
        kit.Save("Textures\\RetroCircle", *c);
    }
    {
        auto c = kit.Begin("Textures\\hintbutton_halo");
        cairo_t* cr = c->Cr();
        cairo_set_source_rgb(cr, 1, 0.95, 0.6);
        cairo_paint(cr);
        RingMask(*c, 50, 50, 30, 42, 50);
        kit.Save("Textures\\hintbutton_halo", *c);
    }
    // Hint circles: a glowing golden ring with a white core line and little marching dots.
    for (const auto& [name, size] : {std::pair{"Textures\\HintCircle", 96.0}, std::pair{"Textures\\HintCircleBig", 176.0}})
    {
        auto c = kit.Begin(name);
        cairo_t* cr = c->Cr();
        // r sits 8 px inside the canvas edge; e.g. size 96 gives r = 40 and a mask from 31 to
        // 47.5.
        const double cx = size / 2, r = size / 2 - 8;
        cairo_set_source_rgb(cr, 1, 0.85, 0.2);
        cairo_paint(cr);
        RingMask(*c, cx, cx, r - 9, r, r + 7.5);
        cairo_new_path(cr);
        cairo_arc(cr, cx, cx, r, 0, 2 * M_PI);
        cairo_set_line_width(cr, 3);
        Draw::SetColor(cr, Draw::Grey(1), 0.95);
        // Dash and gap scale with r: 0.35r on and 0.17r off. For r = 40 that is 14 and 6.8 on a
        // circumference of about 251, giving about 12 dashes.
        const double dash[2] = {r * 0.35, r * 0.17};
        cairo_set_dash(cr, dash, 2, 0);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        kit.Save(name, *c);
    }
    // Round backdrop disc for the level-up and game-over screens.
    {
        auto c = kit.Begin("Textures\\GameOverCircle");
        cairo_t* cr = c->Cr();
        // cx is used for both coordinates, so the disc is centred at (210, 210) with radius 200.
        const double cx = 210, r = 200;
        Draw::Shadow(*c, [&](cairo_t* k) { cairo_arc(k, cx, cx, r, 0, 2 * M_PI); }, 0, 4, 8, Palette::ink, 0.5);
        cairo_new_path(cr);
        cairo_arc(cr, cx, cx, r, 0, 2 * M_PI);
        // The gradient's inner circle sits up and to the left of the centre, which gives the disc
        // a lit upper-left side.
        Draw::Radial(cr, cx - 40, cx - 60, 10, cx, cx, r,
                     {{0, Draw::Mix(Palette::plum, Palette::plumLight, 0.5), 0.95},
                      {0.7, Palette::plum, 0.92},
                      {1, Palette::plumDark, 0.95}});
        cairo_fill(cr);
        // Faint rays.
        cairo_save(cr);
        cairo_arc(cr, cx, cx, r - 10, 0, 2 * M_PI);
        cairo_clip(cr);
        for (int k = 0; k < 24; ++k)
        {
            const double a = 2 * M_PI * k / 24;
            cairo_new_path(cr);
            cairo_move_to(cr, cx, cx);
            // Each ray is π/24 wide on a 2π/24 spacing, so rays and gaps are the same width.
            cairo_arc(cr, cx, cx, r, a, a + M_PI / 24);
            cairo_close_path(cr);
            Draw::Radial(cr, cx, cx, 0, cx, cx, r, {{0, Draw::Grey(1), 0.1}, {1, Draw::Grey(1), 0.02}});
            cairo_fill(cr);
        }
        cairo_restore(cr);
        // Gold rim with a beaded inner line.
        cairo_new_path(cr);
        // An 8 px gold band at r − 3, then a 2 px ink line just outside it at r + 1.5.
        cairo_arc(cr, cx, cx, r - 3, 0, 2 * M_PI);
        cairo_set_line_width(cr, 8);
        Draw::Linear(cr, 0, 0, 0, 2 * cx, {{0, Palette::goldLight}, {0.5, Palette::gold}, {1, Palette::goldDark}});
        cairo_stroke(cr);
        cairo_new_path(cr);
        cairo_arc(cr, cx, cx, r + 1.5, 0, 2 * M_PI);
        cairo_set_line_width(cr, 2);
        Draw::SetColor(cr, Palette::ink);
        cairo_stroke(cr);
        // Forty beads on a circle 16 px inside the edge.
        for (int k = 0; k < 40; ++k)
        {
            const double a = 2 * M_PI * k / 40;
            cairo_new_path(cr);
            cairo_arc(cr, cx + std::cos(a) * (r - 16), cx + std::sin(a) * (r - 16), 2.2, 0, 2 * M_PI);
            Draw::SetColor(cr, Palette::goldLight, 0.5);
            cairo_fill(cr);
        }
        kit.Save("Textures\\GameOverCircle", *c);
    }
}

void Lights(TextureKit& kit)
{
    {
        auto c = kit.Begin("Textures\\MessageDot");
        Glow(c->Cr(), 8, 8, 8, Draw::Grey(1), 1);
        kit.Save("Textures\\MessageDot", *c);
    }
    {
        auto c = kit.Begin("Textures\\zenlight");
        Glow(c->Cr(), 64, 64, 64, Draw::Grey(1), 1);
        kit.Save("Textures\\zenlight", *c);
    }
    {
        auto c = kit.Begin("Textures\\LevelupLight");
        cairo_t* cr = c->Cr();
        Glow(cr, 64, 64, 64, Draw::Grey(1), 0.9);
        // Eight rays at 45° steps, alternating 62 and 44 px long. Each is a thin triangle whose
        // base spans ±0.06 rad at radius 6.
        for (int k = 0; k < 8; ++k)
        {
            const double a = M_PI * k / 4;
            const double len = k % 2 ? 44 : 62;
            cairo_new_path(cr);
            cairo_move_to(cr, 64 + std::cos(a - 0.06) * 6, 64 + std::sin(a - 0.06) * 6);
            cairo_line_to(cr, 64 + std::cos(a) * len, 64 + std::sin(a) * len);
            cairo_line_to(cr, 64 + std::cos(a + 0.06) * 6, 64 + std::sin(a + 0.06) * 6);
            cairo_close_path(cr);
            Draw::Radial(cr, 64, 64, 0, 64, 64, len, {{0, Draw::Grey(1), 0.9}, {1, Draw::Grey(1), 0}});
            cairo_fill(cr);
        }
        kit.Save("Textures\\LevelupLight", *c);
    }
    {
        auto c = kit.Begin("Textures\\fizzystar");
        Sparkle(c->Cr(), 12, 12, 12, 4, Draw::Grey(1), 1, 0.16);
        kit.Save("Textures\\fizzystar", *c);
    }
    {
        auto c = kit.Begin("Textures\\LockGlint");
        cairo_t* cr = c->Cr();
        Sparkle(cr, 16, 16, 16, 4, {1, 0.95, 0.7}, 1, 0.12);
        // The translate–rotate–translate turns the second four-point star 45° about (16, 16),
        // which gives an eight-pointed glint with shorter diagonals.
        cairo_save(cr);
        cairo_translate(cr, 16, 16);
        cairo_rotate(cr, M_PI / 4);
        cairo_translate(cr, -16, -16);
        cairo_new_path(cr);
        Draw::Star(cr, 16, 16, 4, 9, 1.5);
        Draw::SetColor(cr, Draw::Grey(1), 0.7);
        cairo_fill(cr);
        cairo_restore(cr);
        kit.Save("Textures\\LockGlint", *c);
    }
    {
        auto c = kit.Begin("Textures\\mindbenderglint1");
        Sparkle(c->Cr(), 12, 12, 12, 4, {0.85, 0.95, 1}, 1, 0.14);
        kit.Save("Textures\\mindbenderglint1", *c);
    }
    {
        auto c = kit.Begin("Textures\\mindbenderglint2");
        cairo_t* cr = c->Cr();
        Glow(cr, 12, 12, 10, {1, 0.9, 0.6}, 0.8);
        cairo_new_path(cr);
        Draw::Star(cr, 12, 12, 8, 11.5, 3.2, 0, 0.1);
        Draw::Radial(cr, 12, 12, 0, 12, 12, 12, {{0, Draw::Grey(1), 1}, {1, {1, 0.85, 0.4}, 0.2}});
        cairo_fill(cr);
        kit.Save("Textures\\mindbenderglint2", *c);
    }
    {
        auto c = kit.Begin("Textures\\mindbenderlevelup");
        cairo_t* cr = c->Cr();
        Glow(cr, 32, 32, 32, Draw::Grey(1), 0.9);
        cairo_new_path(cr);
        Draw::Star(cr, 32, 32, 8, 31, 9, 0, 0.1);
        Draw::Radial(cr, 32, 32, 0, 32, 32, 32, {{0, Draw::Grey(1), 1}, {0.6, Draw::Grey(1), 0.6}, {1, Draw::Grey(1), 0}});
        cairo_fill(cr);
        kit.Save("Textures\\mindbenderlevelup", *c);
    }
    // Starburst of a big cascade: golden rays.
    {
        auto c = kit.Begin("Textures\\burst");
        cairo_t* cr = c->Cr();
        const double cx = 80;
        // Sixteen rays, offset by 0.1 rad, alternating long and short. Each ray is a kite whose
        // shoulders lie at 35% of its length.
        for (int k = 0; k < 16; ++k)
        {
            const double a = 2 * M_PI * k / 16 + 0.1;
            const double len = k % 2 ? 56 : 79;
            const double w = k % 2 ? 0.1 : 0.13;
            cairo_new_path(cr);
            cairo_move_to(cr, cx, cx);
            cairo_line_to(cr, cx + std::cos(a - w) * len * 0.35, cx + std::sin(a - w) * len * 0.35);
            cairo_line_to(cr, cx + std::cos(a) * len, cx + std::sin(a) * len);
            cairo_line_to(cr, cx + std::cos(a + w) * len * 0.35, cx + std::sin(a + w) * len * 0.35);
            cairo_close_path(cr);
            Draw::Radial(cr, cx, cx, 0, cx, cx, len,
                         {{0, Draw::Grey(1), 1}, {0.4, {1, 0.92, 0.45}, 0.9}, {1, {1, 0.7, 0.1}, 0}});
            cairo_fill(cr);
        }
        // The glow is drawn after the rays so it blends their bases into one core.
        Glow(cr, cx, cx, 44, {1, 0.95, 0.7}, 1);
        kit.Save("Textures\\burst", *c);
    }
    // Rotating glare: soft wide rays.
    {
        auto c = kit.Begin("Textures\\wonderglare");
        cairo_t* cr = c->Cr();
        const double cx = 128;
        for (int k = 0; k < 12; ++k)
        {
            const double a = 2 * M_PI * k / 12;
            // Wide and narrow wedges alternate around the full 127 px radius.
            const double w = k % 2 ? 0.09 : 0.16;
            cairo_new_path(cr);
            cairo_move_to(cr, cx, cx);
            cairo_arc(cr, cx, cx, 127, a - w, a + w);
            cairo_close_path(cr);
            Draw::Radial(cr, cx, cx, 0, cx, cx, 127,
                         {{0, {1, 1, 0.9}, 0.9}, {0.35, {1, 0.95, 0.7}, 0.55}, {1, {1, 0.9, 0.5}, 0}});
            cairo_fill(cr);
        }
        Glow(cr, cx, cx, 70, {1, 1, 0.92}, 0.8);
        kit.Save("Textures\\wonderglare", *c);
    }
}

void Stars(TextureKit& kit)
{
    {
        auto c = kit.Begin("Textures\\star");
        Draw::BevelStar(c->Cr(), 24, 25.5, 22.5, 10, Draw::Grey(1), Draw::Grey(0.72), Draw::Grey(0.4), 1.6);
        kit.Save("Textures\\star", *c);
    }
    {
        auto c = kit.Begin("Textures\\mindbenderbigstar");
        cairo_t* cr = c->Cr();
        Glow(cr, 64, 66, 64, {1, 0.9, 0.4}, 0.6);
        // Shadow offset 2 right and 3 down, for the same star path the bevel star then fills.
        Draw::Shadow(*c, [](cairo_t* k) { Draw::Star(k, 64, 68, 5, 54, 24); }, 2, 3, 3, Palette::ink, 0.5);
        Draw::BevelStar(cr, 64, 67, 54, 24, Palette::goldLight, Palette::goldDark, Palette::ink, 3);
        cairo_new_path(cr);
        // Soft highlight on the upper left.
        Draw::Ellipse(cr, 52, 52, 10, 6);
        Draw::SetColor(cr, Draw::Grey(1), 0.45);
        cairo_fill(cr);
        kit.Save("Textures\\mindbenderbigstar", *c);
    }
    // Transition stars: pure yellow so that they meet the yellow fill exactly.
    {
        auto c = kit.Begin("Textures\\TransitionStar1");
        cairo_t* cr = c->Cr();
        cairo_new_path(cr);
        // Solid yellow star on a clear background.
        Draw::Star(cr, 256, 256, 5, 250, 132, 0, 0.06);
        cairo_set_source_rgb(cr, 1, 1, 0);
        cairo_fill(cr);
        kit.Save("Textures\\TransitionStar1", *c);
    }
    {
        auto c = kit.Begin("Textures\\TransitionStar2");
        cairo_t* cr = c->Cr();
        // Even-odd fill of the whole 512 square plus the star leaves the star as a hole in a
        // yellow field. The hole is slightly smaller than TransitionStar1 (236 against 250).
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_rectangle(cr, 0, 0, 512, 512);
        Draw::Star(cr, 256, 256, 5, 236, 116, 0, 0.06);
        cairo_set_source_rgb(cr, 1, 1, 0);
        cairo_fill(cr);
        kit.Save("Textures\\TransitionStar2", *c);
    }
    {
        auto c = kit.Begin("Textures\\sleepyz");
        TextStyle z;
        z.top = {0.85, 0.95, 1};
        z.bottom = {0.45, 0.65, 1};
        z.outlineWidth = 2.2;
        z.embolden = 0.8;
        z.shadow = 0.3;
        z.shadowOffset = 1.5;
        Lettering::Draw(*c, "Z", 16, 16, 25, 30, z);
        kit.Save("Textures\\sleepyz", *c);
    }
}

void Veils(TextureKit& kit)
{
    // Dark swirl veil: spiral arms of deep indigo over a translucent disc.
    {
        auto c = kit.Begin("Textures\\Spiral");
        cairo_t* cr = c->Cr();
        const double cx = 128;
        cairo_new_path(cr);
        cairo_arc(cr, cx, cx, 127, 0, 2 * M_PI);
        // A translucent dark disc, alpha 0.7, under the arms.
        Draw::SetColor(cr, {0.08, 0.03, 0.2}, 0.7);
        cairo_fill(cr);
        const int arms = 6;
        for (int k = 0; k < arms; ++k)
        {
            cairo_new_path(cr);
            const double a0 = 2 * M_PI * k / arms;
            // Outer edge of an arm: the radius grows from 4 to 128 while the angle grows with √t,
            // so the arms curl most near the centre.
            for (int i = 0; i <= 60; ++i)
            {
                const double t = i / 60.0;
                const double r = 4 + 124 * t;
                const double a = a0 + 3.2 * std::sqrt(t);
                const double x = cx + std::cos(a) * r, y = cx + std::sin(a) * r;
                (i == 0 ? cairo_move_to : cairo_line_to)(cr, x, y);
            }
            // The return edge is turned further by 0.12 + 0.35t, so each closed arm widens
            // outward; at t = 1 the edges are 0.47 rad apart.
            for (int i = 60; i >= 0; --i)
            {
                const double t = i / 60.0;
                const double r = 4 + 124 * t;
                const double a = a0 + 3.2 * std::sqrt(t) + 0.12 + 0.35 * t;
                cairo_line_to(cr, cx + std::cos(a) * r, cx + std::sin(a) * r);
            }
            cairo_close_path(cr);
            Draw::SetColor(cr, {0.02, 0.0, 0.08}, 0.55);
            cairo_fill(cr);
        }
        // A 1 px edge fade softens the disc's rim.
        c->FadeEdges(1);
        kit.Save("Textures\\Spiral", *c);
    }
    // Bonus swirl: candy-coloured spiral arms.
    {
        auto c = kit.Begin("Textures\\bonus\\secretswirl");
        cairo_t* cr = c->Cr();
        const double cx = 64;
        Glow(cr, cx, cx, 64, {1, 0.9, 1}, 0.5);
        const int arms = 7;
        for (int k = 0; k < arms; ++k)
        {
            cairo_new_path(cr);
            const double a0 = 2 * M_PI * k / arms;
            for (int i = 0; i <= 40; ++i)
            {
                // Here the angle grows linearly (2.6t) and the width is 0.05 + 0.32t. Each arm
                // gets hue k/7.
                const double t = i / 40.0, r = 2 + 58 * t, a = a0 + 2.6 * t;
                (i == 0 ? cairo_move_to : cairo_line_to)(cr, cx + std::cos(a) * r, cx + std::sin(a) * r);
            }
            for (int i = 40; i >= 0; --i)
            {
                const double t = i / 40.0, r = 2 + 58 * t, a = a0 + 2.6 * t + 0.05 + 0.32 * t;
                cairo_line_to(cr, cx + std::cos(a) * r, cx + std::sin(a) * r);
            }
            cairo_close_path(cr);
            Draw::Radial(cr, cx, cx, 0, cx, cx, 62,
                         {{0, Draw::Grey(1), 0.9}, {0.5, Draw::Hsv(k / double(arms), 0.7, 1), 0.8},
                          {1, Draw::Hsv(k / double(arms), 0.8, 1), 0}});
            cairo_fill(cr);
        }
        kit.Save("Textures\\bonus\\secretswirl", *c);
    }
}

void HintArrow(TextureKit& kit)
{
    auto c = kit.Begin("Textures\\HintArrow");
    // A right-pointing arrow: shaft from x 6 to 36, head to the tip at (59, 20).
    auto path = [](cairo_t* cr) {
        cairo_move_to(cr, 6, 14);
        cairo_line_to(cr, 36, 14);
        cairo_line_to(cr, 36, 5);
        cairo_line_to(cr, 59, 20);
        cairo_line_to(cr, 36, 35);
        cairo_line_to(cr, 36, 26);
        cairo_line_to(cr, 6, 26);
        cairo_close_path(cr);
    };
    Draw::Glow(*c, path, 3, {1, 0.95, 0.5}, 0.8, 2);
    Draw::Jelly j{{1, 0.95, 0.4}, {1, 0.6, 0.05}};
    j.outlineWidth = 2.2;
    // The box passed here (6, 5, 53, 30) matches the path's extents: x 6–59, y 5–35.
    Draw::JellyShape(c->Cr(), path, 6, 5, 53, 30, j);
    kit.Save("Textures\\HintArrow", *c);
}

void Candy(TextureKit& kit)
{
    auto c = kit.Begin("Textures\\candy");
    cairo_t* cr = c->Cr();
    // Twisted wrapper ends.
    for (int side = -1; side <= 1; side += 2)
    {
        cairo_new_path(cr);
        cairo_move_to(cr, 32 + side * 14, 32);
        cairo_line_to(cr, 32 + side * 30, 19);
        cairo_curve_to(cr, 32 + side * 26, 27, 32 + side * 26, 37, 32 + side * 30, 45);
        cairo_close_path(cr);
        Draw::Linear(cr, 0, 19, 0, 45, {{0, {1, 0.75, 0.85}}, {1, {0.9, 0.35, 0.55}}});
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 1.8);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        Draw::SetColor(cr, Palette::ink);
        cairo_stroke(cr);
    }
    // Round sweet with a swirl.
    cairo_new_path(cr);
    cairo_arc(cr, 32, 32, 17, 0, 2 * M_PI);
    Draw::SetColor(cr, Draw::Grey(1));
    cairo_fill(cr);
    cairo_save(cr);
    cairo_arc(cr, 32, 32, 17, 0, 2 * M_PI);
    // The clip keeps the swirl, which reaches radius 18, and the shading inside the sweet's radius
    // 17.
    cairo_clip(cr);
    for (int k = 0; k < 4; ++k)
    {
        cairo_new_path(cr);
        const double a0 = M_PI / 2 * k;
        for (int i = 0; i <= 20; ++i)
        {
            // Four curled stripes, 90° apart; each one is 0.7 rad wide.
            const double t = i / 20.0, r = 18 * t, a = a0 + 2.2 * t;
            (i == 0 ? cairo_move_to : cairo_line_to)(cr, 32 + std::cos(a) * r, 32 + std::sin(a) * r);
        }
        for (int i = 20; i >= 0; --i)
        {
            const double t = i / 20.0, r = 18 * t, a = a0 + 2.2 * t + 0.7;
            cairo_line_to(cr, 32 + std::cos(a) * r, 32 + std::sin(a) * r);
        }
        cairo_close_path(cr);
        Draw::SetColor(cr, {0.95, 0.2, 0.45});
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    cairo_arc(cr, 32, 32, 17, 0, 2 * M_PI);
    // Highlight up-left and ink shade toward the edge, inside the clip.
    Draw::Radial(cr, 26, 25, 1, 32, 32, 18, {{0, Draw::Grey(1), 0.6}, {0.5, Draw::Grey(1), 0.0}, {1, Palette::ink, 0.25}});
    cairo_fill(cr);
    cairo_restore(cr);
    // The outline is stroked after restore so it is not clipped to half its width.
    cairo_new_path(cr);
    cairo_arc(cr, 32, 32, 17, 0, 2 * M_PI);
    cairo_set_line_width(cr, 2);
    Draw::SetColor(cr, Palette::ink);
    cairo_stroke(cr);
    kit.Save("Textures\\candy", *c);
}

// Zen charms: round tokens with an emblem each (leaf, drop, moon, flower, cloud, sun).
void Emblem(cairo_t* cr, int k, double cx, double cy, double s)
{
    cairo_new_path(cr);
    switch (k)
    {
    case 0: // leaf
        cairo_move_to(cr, cx - 9 * s, cy + 9 * s);
        cairo_curve_to(cr, cx - 10 * s, cy - 4 * s, cx - 2 * s, cy - 10 * s, cx + 10 * s, cy - 10 * s);
        cairo_curve_to(cr, cx + 10 * s, cy + 2 * s, cx + 4 * s, cy + 10 * s, cx - 9 * s, cy + 9 * s);
        cairo_close_path(cr);
        break;
    case 1: // drop
        cairo_move_to(cr, cx, cy - 11 * s);
        cairo_curve_to(cr, cx + 4 * s, cy - 4 * s, cx + 9 * s, cy, cx + 9 * s, cy + 4 * s);
        cairo_arc(cr, cx, cy + 4 * s, 9 * s, 0, M_PI);
        cairo_curve_to(cr, cx - 9 * s, cy, cx - 4 * s, cy - 4 * s, cx, cy - 11 * s);
        cairo_close_path(cr);
        break;
    case 2: // crescent moon
        // A disc with a second disc offset up-right; the even-odd rule set below cuts the second
        // out, leaving a crescent.
        cairo_arc(cr, cx, cy, 10 * s, 0, 2 * M_PI);
        cairo_new_sub_path(cr);
        cairo_arc_negative(cr, cx + 5 * s, cy - 3 * s, 8.5 * s, 2 * M_PI, 0);
        break;
    case 3: // flower
        // Five overlapping petal discs; under the winding rule their overlaps fill solid.
        for (int p = 0; p < 5; ++p)
        {
            const double a = -M_PI / 2 + 2 * M_PI * p / 5;
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx + std::cos(a) * 6 * s, cy + std::sin(a) * 6 * s, 5 * s, 0, 2 * M_PI);
        }
        break;
    case 4: // cloud
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx - 5 * s, cy + 2 * s, 6 * s, 0, 2 * M_PI);
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx + 2 * s, cy - 3 * s, 7.5 * s, 0, 2 * M_PI);
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx + 7 * s, cy + 3 * s, 5 * s, 0, 2 * M_PI);
        cairo_new_sub_path(cr);
        Draw::RoundedRect(cr, cx - 10 * s, cy + 1 * s, 21 * s, 8 * s, 4 * s);
        break;
    // Every k from 5 up, including frames past the sixth, gets the sun.
    default: // sun
        Draw::Star(cr, cx, cy, 10, 12 * s, 7.5 * s, 0, 0.2);
        break;
    }
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // Only the moon needs even-odd. The rule stays on the context, so Charms resets it to winding
    // after both fills.
    if (k == 2)
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
}

void Charms(TextureKit& kit)
{
    // One charm style. rainbow swaps the linear metal gradient for a hue wheel and forces ink and
    // white emblems.
    struct Metal
    {
        const char* name;
        Rgb light, mid, dark, emblem;
        bool rainbow;
    };
    const Metal metals[3] = {
        {"Textures\\zens\\charms", {0.8, 1, 0.9}, {0.35, 0.8, 0.62}, {0.1, 0.42, 0.35}, {0.95, 1, 0.97}, false},
        {"Textures\\zens\\goldcharms", Palette::goldLight, Palette::gold, Palette::goldDark, {1, 0.98, 0.8}, false},
        {"Textures\\zens\\rainbowcharms", {1, 1, 1}, {1, 1, 1}, {0.8, 0.8, 0.9}, {1, 1, 1}, true},
    };
    for (const Metal& m : metals)
    {
        const ManifestEntry& e = kit.Entry(m.name);
        auto strip = kit.Begin(m.name);
        // The frame index picks the emblem and, for rainbow charms, turns the hue wheel by f/6.
        for (int f = 0; f < e.frames; ++f)
        {
            Canvas c(e.FrameWidth(), e.height);
            cairo_t* cr = c.Cr();
            const double cx = 24, cy = 24, r = 20;
            // Soft drop shadow under the token, 1 right and 2 down.
            Draw::Shadow(c, [&](cairo_t* k) { cairo_arc(k, cx, cy, r, 0, 2 * M_PI); }, 1, 2, 2, Palette::ink, 0.5);
            cairo_new_path(cr);
            cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
            if (m.rainbow)
            {
                // The hue wheel is drawn on a separate canvas and used as the fill source for the
                // token disc.
                Canvas colours(48, 48);
                ConicDisc(colours.Cr(), cx, cy, 24, f / 6.0, 0.65, 1);
                cairo_set_source_surface(cr, colours.Surface(), 0, 0);
            }
            else
                Draw::Linear(cr, cx - r, cy - r, cx + r, cy + r, {{0, m.light}, {0.5, m.mid}, {1, m.dark}});
            cairo_fill(cr);
            // Inner bevel.
            cairo_new_path(cr);
            cairo_arc(cr, cx, cy, r - 4, 0, 2 * M_PI);
            cairo_set_line_width(cr, 2);
            Draw::Linear(cr, cx - r, cy - r, cx + r, cy + r, {{0, m.dark, 0.8}, {1, m.light, 0.9}});
            cairo_stroke(cr);
            // Emblem embossed: a dark copy offset down-right under the light one.
            Emblem(cr, f, cx + 1.2, cy + 1.4, 0.95);
            Draw::SetColor(cr, m.rainbow ? Palette::ink : m.dark, 0.85);
            cairo_fill(cr);
            Emblem(cr, f, cx, cy, 0.95);
            Draw::SetColor(cr, m.rainbow ? Draw::Grey(1) : m.emblem, 0.97);
            cairo_fill(cr);
            // Undoes the even-odd rule the moon emblem leaves behind.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
            // Shine and edge.
            cairo_new_path(cr);
            Draw::Ellipse(cr, cx - 7, cy - 9, 8, 4.5);
            Draw::SetColor(cr, Draw::Grey(1), 0.55);
            cairo_fill(cr);
            cairo_new_path(cr);
            cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
            cairo_set_line_width(cr, 2);
            Draw::SetColor(cr, Palette::ink);
            cairo_stroke(cr);
            // Frame f is stamped at x = f × frame width in the strip.
            strip->Stamp(c, f * e.FrameWidth(), 0);
        }
        kit.Save(m.name, *strip);
    }
}
} // namespace

// Paints every effects group in turn and returns the kit's result; a kit that fails to set up
// exits with 1 first.
int main(int argc, char** argv)
{
    TextureKit kit("effects", argc, argv);
    if (!kit.Ok())
        return 1;
    Rainbows(kit);
    Rings(kit);
    Lights(kit);
    Stars(kit);
    Veils(kit);
    HintArrow(kit);
    Candy(kit);
    Charms(kit);
    return kit.Finish();
}
