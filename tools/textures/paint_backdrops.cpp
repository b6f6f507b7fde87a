// paint_backdrops: paints the full-screen pictures, the title word and the
// main-menu mode art.
//
// Input:  the texture manifest (names, sizes, frame counts of the "backdrops" kit).
// Output: the nine in-game backdrops (each with a calm tray under the board),
//         the title picture, the furry title word and its outline, the main
//         menu background, the tutorial background and demo frame, the
//         high-score screen background and foreground, the trophy room and
//         the four mode pictures of the main menu, as PNG files.
// Limits: layouts follow the fixed 800x600 screen positions of the game's
//         widgets (board at (255, 57), menu buttons, demo board at (280, 144));
//         all randomness is seeded.

#include "Draw.h"
#include "FurBall.h"
#include "GloobFace.h"
#include "Lettering.h"
#include "Rng.h"
#include "TextureKit.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
// A coloured gloob with eyes, at any size (radius r), for composed pictures.
void PaintGloob(Canvas& c, double cx, double cy, double r, int colour, int eyeStyle, int pupilStyle, double look,
                uint64_t seed, double squat = 0)
{
    const FurBall ball(seed, r, r * 0.33);
    FurPose pose;
    pose.squat = squat;
    if (colour == 8)
        ball.PaintRainbow(c, cx, cy, pose);
    else
        ball.PaintTinted(c, cx, cy, pose, Palette::base[colour], Palette::highlight[colour]);
    // The eye layer belongs to a 28-pixel gloob; scale it to this one.
    const double s = r / 28.0;
    GloobFace::Eyes(c.Cr(), eyeStyle, pupilStyle, look, 0.8, cx - 42 * s, cy - 44 * s + squat * r, s);
}

// Scatters `count` soft discs, each a radial fade that is strongest at its centre, keeps 70% of
// its strength at 0.8 of the radius and is clear at the edge. x runs from -20 to 820, so discs can
// spill past the sides. y stays between top and bottom. Each disc's strength is 0.4 to 1.0 times
// alpha.
void Bokeh(cairo_t* cr, uint64_t seed, int count, double rMin, double rMax, Rgb color, double alpha, double top = 0,
           double bottom = 600)
{
    Rng rng(seed);
    for (int i = 0; i < count; ++i)
    {
        // The order of the Range calls (x, y, r, then strength) fixes the picture for a given
        // seed. Adding or moving one draw shifts every later disc.
        const double x = rng.Range(-20, 820), y = rng.Range(top, bottom), r = rng.Range(rMin, rMax);
        const double a = alpha * rng.Range(0.4, 1.0);
        cairo_new_path(cr);
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        Draw::Radial(cr, x, y, 0, x, y, r, {{0, color, a}, {0.8, color, a * 0.7}, {1, color, 0}});
        cairo_fill(cr);
    }
}

// Fills the area under a wavy crest line, down to the bottom edge at 600. The crest height is base
// - amp * (0.65 sin + 0.35 sin). The weights sum to 1, so the crest stays within base ± amp. With
// base 470 and amp 50, it lies between 420 and 520.
void Hills(cairo_t* cr, uint64_t seed, double base, double amp, Rgb top, Rgb bottom, double alpha)
{
    Rng rng(seed);
    // The phases fall in [0, 6). The first frequency gives a wavelength of about 628 to 1047 px,
    // roughly one screen. The second gives about 286 to 419 px, adding smaller bumps.
    const double p1 = rng.Range(0, 6), p2 = rng.Range(0, 6), f1 = rng.Range(0.006, 0.01), f2 = rng.Range(0.015, 0.022);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 600);
    // Steps of 8 px end exactly at x = 800, so the crest meets the right edge before the path
    // drops to the bottom corner.
    for (int x = 0; x <= 800; x += 8)
        cairo_line_to(cr, x, base - amp * (0.65 * std::sin(x * f1 + p1) + 0.35 * std::sin(x * f2 + p2)));
    cairo_line_to(cr, 800, 600);
    cairo_close_path(cr);
    // The gradient runs from the highest possible crest (base - amp) to the bottom. Whatever the
    // seed, the top colour then sits at the peaks.
    Draw::Linear(cr, 0, base - amp, 0, 600, {{0, top, alpha}, {1, bottom, alpha}});
    cairo_fill(cr);
}

// Draws five overlapping circles, with offsets and radii scaled by s, and fills them in one go.
// All arcs turn the same way, so under cairo's default winding rule the overlaps fill as one
// shape. The fill is a white-to-pale-blue vertical gradient.
void Cloud(cairo_t* cr, double x, double y, double s, double alpha)
{
    cairo_new_path(cr);
    const double puffs[5][3] = {{-40, 8, 22}, {-15, -8, 30}, {18, -4, 26}, {42, 8, 20}, {0, 12, 24}};
    for (const auto& p : puffs)
    {
        // A new sub-path for each puff stops cairo from joining the previous circle's end to the
        // next one's start with a straight line.
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + p[0] * s, y + p[1] * s, p[2] * s, 0, 2 * M_PI);
    }
    Draw::Linear(cr, 0, y - 40 * s, 0, y + 35 * s, {{0, Draw::Grey(1), alpha}, {1, {0.85, 0.88, 1}, alpha}});
    cairo_fill(cr);
}

// Fills n wedges around (cx, cy), each spanning pi/n, which is half of its 2*pi/n sector, so light
// and gap alternate evenly. twist rotates the whole fan. Strength falls to 20% at 700 px.
void Rays(cairo_t* cr, double cx, double cy, int n, Rgb color, double alpha, double twist = 0)
{
    for (int k = 0; k < n; ++k)
    {
        const double a = 2 * M_PI * k / n + twist;
        cairo_new_path(cr);
        cairo_move_to(cr, cx, cy);
        // A radius of 1200 exceeds the 1000 px screen diagonal. Wedges from the centres used in
        // this file therefore reach every edge.
        cairo_arc(cr, cx, cy, 1200, a, a + M_PI / n);
        cairo_close_path(cr);
        Draw::Radial(cr, cx, cy, 0, cx, cy, 700, {{0, color, alpha}, {1, color, alpha * 0.2}});
        cairo_fill(cr);
    }
}

// The calm tray under the board: a darker glass panel with faint cells.
void BoardTray(cairo_t* cr, double alpha)
{
    cairo_new_path(cr);
    // The board is 6 cells of 80 px (480) starting at (255, 57). The panel starts 8 px earlier and
    // is 496 wide, so it ends 8 px past the board: 247 + 496 = 743 = 255 + 480 + 8.
    Draw::RoundedRect(cr, 247, 49, 496, 496, 24);
    Draw::SetColor(cr, Palette::glassDark, alpha);
    cairo_fill(cr);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c)
        {
            cairo_new_path(cr);
            // Each cell is inset 3 px inside its 80 px slot, leaving 74 px. The brightness
            // alternates by (r + c) parity, giving a faint checkerboard.
            Draw::RoundedRect(cr, 255 + c * 80 + 3, 57 + r * 80 + 3, 74, 74, 14);
            Draw::SetColor(cr, Draw::Grey(1), (r + c) % 2 ? 0.035 : 0.075);
            cairo_fill(cr);
        }
}

// One backdrop's look: the sky gradient ends, the far/near hill colours, the light colour and the
// feature selector. Features 0 and 7 both draw clouds, 1 and 8 both draw rays, and 6 draws the
// stars of 4 plus aurora bands.
struct Theme
{
    Rgb skyTop, skyBottom;
    Rgb hillA, hillB;
    Rgb glow;
    int feature; // 0 clouds, 1 sun rays, 2 bubbles, 3 polka dots, 4 stars, 5 fireflies, 6 aurora, 7 clouds, 8 sunrise
};

// Builds one backdrop in layers: sky, glow, feature, bokeh, far hills, near hills, then a blur,
// then the board tray and vignette. The tray and vignette come after the blur, so they stay sharp.
void Backdrop(TextureKit& kit, int index, const Theme& t)
{
    // The file name uses index + 1, so theme 0 becomes bkg1. The same name is passed to Begin and
    // Save.
    const std::string name = "Textures\\Backdrops\\bkg" + std::to_string(index + 1);
    auto c = kit.Begin(name);
    cairo_t* cr = c->Cr();
    cairo_rectangle(cr, 0, 0, 800, 600);
    Draw::Linear(cr, 0, 0, 0, 600, {{0, t.skyTop}, {1, t.skyBottom}});
    cairo_fill(cr);
    // A soft light behind the board.
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, 800, 600);
    // The glow is centred at x 495, the board's horizontal centre (255 + 240). It spreads from a
    // 20 px circle to 520 px.
    Draw::Radial(cr, 495, 250, 20, 495, 300, 520, {{0, t.glow, 0.45}, {1, t.glow, 0}});
    cairo_fill(cr);
    // A seed of 9000 + index gives each backdrop its own cloud, bubble, star or firefly layout.
    Rng rng(9000 + index);
    switch (t.feature)
    {
    case 0:
    case 7:
        for (int i = 0; i < 7; ++i)
            Cloud(cr, rng.Range(0, 800), rng.Range(30, 330), rng.Range(0.7, 1.5), 0.55);
        break;
    case 1:
    // The fan rotates by 0.1 rad per index, so sunset (index 1) turns 0.1 rad and golden (index 8)
    // turns 0.8 rad.
    case 8: Rays(cr, 120, -40, 18, t.glow, 0.12, 0.1 * index); break;
    case 2:
        Rays(cr, 400, -200, 14, Draw::Grey(1), 0.06);
        for (int i = 0; i < 40; ++i)
        {
            const double x = rng.Range(0, 800), y = rng.Range(0, 600), r = rng.Range(3, 14);
            cairo_new_path(cr);
            cairo_arc(cr, x, y, r, 0, 2 * M_PI);
            cairo_set_line_width(cr, 1.5);
            Draw::SetColor(cr, Draw::Grey(1), 0.25);
            cairo_stroke(cr);
        }
        break;
    case 3:
        // A 22 x 16 grid of dots 40 px apart, with odd rows shifted 20 px. The last column reaches
        // x = 21 * 40 + 20 = 860, so the pattern runs past the right edge.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 22; ++x)
            {
                cairo_new_path(cr);
                cairo_arc(cr, x * 40 + (y % 2) * 20, y * 40, 9, 0, 2 * M_PI);
                Draw::SetColor(cr, Draw::Grey(1), 0.1);
                cairo_fill(cr);
            }
        break;
    case 4:
    case 6:
        for (int i = 0; i < 140; ++i)
        {
            // Stars are kept to the top 420 px.
            const double x = rng.Range(0, 800), y = rng.Range(0, 420), r = rng.Range(0.6, 1.8);
            cairo_new_path(cr);
            cairo_arc(cr, x, y, r, 0, 2 * M_PI);
            Draw::SetColor(cr, Draw::Grey(1), rng.Range(0.3, 0.9));
            cairo_fill(cr);
        }
        // For the aurora, three bands sit at y0 = 90, 150 and 210. Each is traced along a sine
        // curve, then back along the same curve 70 px lower. The band is therefore 70 px tall
        // everywhere. The hue steps 0.12 per band, and the gradient is clear at both edges with
        // 0.28 strength in the middle.
        if (t.feature == 6)
            for (int k = 0; k < 3; ++k)
            {
                cairo_new_path(cr);
                const double y0 = 90 + k * 60;
                // The band runs from -20 to 820, so its ends lie off-screen and no closing edge
                // shows.
                cairo_move_to(cr, -20, y0);
                for (int x = 0; x <= 820; x += 20)
                    cairo_line_to(cr, x, y0 + 40 * std::sin(x * 0.008 + k * 1.7));
                for (int x = 820; x >= -20; x -= 20)
                    cairo_line_to(cr, x, y0 + 70 + 40 * std::sin(x * 0.008 + k * 1.7));
                cairo_close_path(cr);
                Draw::Linear(cr, 0, y0 - 40, 0, y0 + 110,
                             {{0, Draw::Hsv(0.35 + 0.12 * k, 0.7, 1), 0}, {0.5, Draw::Hsv(0.35 + 0.12 * k, 0.7, 1), 0.28},
                              {1, Draw::Hsv(0.45 + 0.12 * k, 0.7, 1), 0}});
                cairo_fill(cr);
            }
        break;
    case 5:
        for (int i = 0; i < 30; ++i)
        {
            // Fireflies are placed only in the lower part of the screen, y 200 to 600.
            const double x = rng.Range(0, 800), y = rng.Range(200, 600);
            cairo_new_path(cr);
            cairo_arc(cr, x, y, 9, 0, 2 * M_PI);
            Draw::Radial(cr, x, y, 0, x, y, 9, {{0, {1, 1, 0.7}, 0.8}, {1, {1, 1, 0.5}, 0}});
            cairo_fill(cr);
        }
        break;
    }
    // Bokeh, far hills and near hills use seeds 100, 200 and 300 plus index. Each layer therefore
    // has its own sequence.
    Bokeh(cr, 100 + index, 18, 20, 60, Draw::Grey(1), 0.12);
    // The far hills, with crest around 470, are blended with skyBottom (0.45 and 0.3) so they read
    // as hazy. The near hills at 540 use the theme colours unblended.
    Hills(cr, 200 + index, 470, 50, Draw::Mix(t.hillA, t.skyBottom, 0.45), Draw::Mix(t.hillB, t.skyBottom, 0.3), 0.9);
    Hills(cr, 300 + index, 540, 40, t.hillA, t.hillB, 1);
    // Soften everything so nothing competes with the gloobs.
    c->Blur(2);
    BoardTray(cr, 0.3);
    // Gentle vignette.
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, 800, 600);
    // The vignette stays clear inside radius 250 and darkens to 0.35 ink at 560.
    Draw::Radial(cr, 400, 300, 250, 400, 300, 560, {{0, Palette::ink, 0}, {1, Palette::ink, 0.35}});
    cairo_fill(cr);
    kit.Save(name, *c);
}

void Backdrops(TextureKit& kit)
{
    // Each theme's feature value equals its index, so backdrop i uses feature i and is saved as
    // bkg(i+1).
    const Theme themes[9] = {
        {{0.45, 0.75, 1.0}, {0.8, 0.93, 1.0}, {0.35, 0.75, 0.35}, {0.15, 0.5, 0.25}, {1, 1, 0.9}, 0},      // meadow
        {{0.98, 0.55, 0.45}, {1.0, 0.82, 0.55}, {0.55, 0.3, 0.55}, {0.3, 0.15, 0.35}, {1, 0.9, 0.6}, 1},    // sunset
        {{0.1, 0.55, 0.7}, {0.3, 0.8, 0.8}, {0.05, 0.4, 0.5}, {0.02, 0.25, 0.35}, {0.7, 1, 1}, 2},          // ocean
        {{1.0, 0.65, 0.8}, {1.0, 0.85, 0.9}, {0.85, 0.4, 0.6}, {0.6, 0.2, 0.45}, {1, 1, 1}, 3},             // candy
        {{0.12, 0.1, 0.35}, {0.4, 0.3, 0.6}, {0.25, 0.2, 0.45}, {0.12, 0.08, 0.28}, {0.7, 0.6, 1}, 4},      // twilight
        {{0.35, 0.6, 0.4}, {0.7, 0.85, 0.6}, {0.2, 0.45, 0.25}, {0.08, 0.28, 0.15}, {1, 1, 0.8}, 5},        // forest
        {{0.05, 0.12, 0.3}, {0.15, 0.3, 0.5}, {0.1, 0.2, 0.35}, {0.03, 0.08, 0.18}, {0.5, 1, 0.9}, 6},      // aurora
        {{0.7, 0.6, 0.95}, {0.9, 0.85, 1.0}, {0.55, 0.45, 0.8}, {0.35, 0.25, 0.6}, {1, 0.95, 1}, 7},        // lavender
        {{1.0, 0.78, 0.4}, {1.0, 0.93, 0.7}, {0.85, 0.55, 0.25}, {0.6, 0.35, 0.15}, {1, 1, 0.8}, 8},        // golden
    };
    for (int i = 0; i < 9; ++i)
        Backdrop(kit, i, themes[i]);
}

// --- the title word -----------------------------------------------------------

// Fur along the outline of the current path (in greys), pointing outwards.
void FurOutline(Canvas& c, cairo_path_t* glyph, uint64_t seed, double len)
{
    cairo_t* cr = c.Cr();
    cairo_new_path(cr);
    cairo_append_path(cr, glyph);
    // Flattening turns every curve into line segments. The switch below therefore only needs
    // MOVE_TO, LINE_TO and CLOSE_PATH.
    cairo_path_t* flat = cairo_copy_path_flat(cr);
    Rng rng(seed);
    std::vector<std::pair<double, double>> pts;
    // (px, py) is the current point. (sx, sy) is the start of the current sub-path, which
    // CLOSE_PATH walks back to.
    double px = 0, py = 0, sx = 0, sy = 0;
    auto strand = [&](double x, double y, double nx, double ny) {
        // The strand points along the normal, jittered by up to 0.45 rad. Its length is 50 to 100%
        // of len, and b bends the tip sideways by up to 30% of that length.
        const double a = std::atan2(ny, nx) + rng.Range(-0.45, 0.45);
        const double l = len * rng.Range(0.5, 1.0);
        const double b = rng.Range(-0.3, 0.3) * l;
        // The root starts 0.35 * len behind the outline, inside the glyph, so the base of each
        // tuft hides under the edge.
        const double x0 = x - nx * len * 0.35, y0 = y - ny * len * 0.35;
        const double tx = x + std::cos(a) * l - std::sin(a) * b, ty = y + std::sin(a) * l + std::cos(a) * b;
        const double w = rng.Range(1.4, 2.6);
        // (lx, ly) lies across the normal with half-width w (1.4 to 2.6 px). The two curves go out
        // to the tip and back, making a tuft that tapers to a point.
        const double lx = -ny * w, ly = nx * w;
        cairo_new_path(cr);
        cairo_move_to(cr, x0 + lx, y0 + ly);
        cairo_curve_to(cr, x + lx * 0.6, y + ly * 0.6, x + lx * 0.6, y + ly * 0.6, tx, ty);
        cairo_curve_to(cr, x - lx * 0.6, y - ly * 0.6, x - lx * 0.6, y - ly * 0.6, x0 - lx, y0 - ly);
        cairo_close_path(cr);
        // The light comes from the upper left, direction (-0.6, -0.8). A normal of (0, -1) gives
        // light = 0.5 + 0.5 * 0.8 = 0.9 and a grey of about 0.91. A downward normal gives 0.1.
        const double light = 0.5 + 0.5 * (-0.6 * nx - 0.8 * ny);
        Draw::SetColor(cr, Draw::Grey(0.55 + 0.4 * light + rng.Range(-0.06, 0.06)));
        cairo_fill(cr);
    };
    auto walk = [&](double x0, double y0, double x1, double y1) {
        const double dx = x1 - x0, dy = y1 - y0, d = std::hypot(dx, dy);
        if (d < 1e-6)
            return;
        // This normal's side depends on which way the outline runs. The in_fill test below flips
        // it where needed.
        double nx = dy / d, ny = -dx / d;
        // About one strand per 1.6 px, at least one: an 8 px segment gets 5 strands.
        const int steps = std::max(1, static_cast<int>(d / 1.6));
        for (int i = 0; i < steps; ++i)
        {
            // Each strand sits at a random spot inside its own slot, so the strands don't line up
            // evenly.
            const double t = (i + rng.Real()) / steps;
            const double x = x0 + dx * t, y = y0 + dy * t;
            // Point the strand away from the glyph's inside.
            cairo_new_path(cr);
            // The glyph has to be appended again for every test because strand() clears the path.
            // The test point is 2 px out along the normal.
            cairo_append_path(cr, glyph);
            const bool inside = cairo_in_fill(cr, x + nx * 2, y + ny * 2);
            cairo_new_path(cr);
            if (inside)
                strand(x, y, -nx, -ny);
            else
                strand(x, y, nx, ny);
        }
    };
    // header.length is the element's size in path data: 2 for move and line, 1 for close.
    // Advancing by it lands on the next element header.
    for (int i = 0; i < flat->num_data; i += flat->data[i].header.length)
    {
        const cairo_path_data_t* d = &flat->data[i];
        switch (d->header.type)
        {
        case CAIRO_PATH_MOVE_TO:
            px = sx = d[1].point.x;
            py = sy = d[1].point.y;
            break;
        case CAIRO_PATH_LINE_TO:
            walk(px, py, d[1].point.x, d[1].point.y);
            px = d[1].point.x;
            py = d[1].point.y;
            break;
        case CAIRO_PATH_CLOSE_PATH:
            walk(px, py, sx, sy);
            px = sx;
            py = sy;
            break;
        default: break;
        }
    }
    // Only the flattened copy is destroyed here. The glyph path stays owned by the caller.
    cairo_path_destroy(flat);
}

// One furry letter in a colour: body, fur rim, shine; onto the canvas.
void FurryLetter(Canvas& c, cairo_path_t* glyph, Rgb base, Rgb shine, uint64_t seed, double furLength)
{
    // The letter is painted in greys on its own same-size canvas, then tinted. That keeps Tint off
    // everything already on c. The canvas is then stamped at (0, 0).
    Canvas body(c.Width(), c.Height());
    cairo_t* cr = body.Cr();
    double x0, y0, x1, y1;
    cairo_append_path(cr, glyph);
    // The glyph's bounding box drives the gradient centres, the coat sampling area and the shine.
    cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
    // A grey radial runs from a bright spot at 30% across and 25% down the box to the box centre.
    // Its radius is 0.7 of the larger side.
    Draw::Radial(cr, x0 + (x1 - x0) * 0.3, y0 + (y1 - y0) * 0.25, 4, (x0 + x1) / 2, (y0 + y1) / 2,
                 std::max(x1 - x0, y1 - y0) * 0.7, {{0, Draw::Grey(0.97)}, {1, Draw::Grey(0.62)}});
    cairo_fill(cr);
    FurOutline(body, glyph, seed, furLength);
    // Coat strands inside the letter.
    Rng rng(seed + 1);
    // 900 random points are drawn in the bounding box, and those outside the glyph are skipped. A
    // thin letter therefore gets fewer coat strands than a full one.
    for (int i = 0; i < 900; ++i)
    {
        const double x = rng.Range(x0, x1), y = rng.Range(y0, y1);
        cairo_new_path(cr);
        cairo_append_path(cr, glyph);
        if (!cairo_in_fill(cr, x, y))
            continue;
        cairo_new_path(cr);
        // Strands point up (-pi/2) with ±0.6 rad jitter. They fan outward by 0.004 rad per px from
        // the centre: 100 px right of centre adds 0.4 rad.
        const double a = rng.Range(-0.6, 0.6) - M_PI / 2 + (x - (x0 + x1) / 2) * 0.004;
        const double l = rng.Range(5, 9);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + std::cos(a) * l, y + std::sin(a) * l);
        cairo_set_line_width(cr, rng.Range(1.2, 2.0));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // light is 1 at the top of the box and falls to 0.4 at the bottom.
        const double light = std::clamp(1 - (y - y0) / (y1 - y0) * 0.6, 0.0, 1.0);
        Draw::SetColor(cr, Draw::Grey(0.62 + 0.33 * light + rng.Range(-0.06, 0.06)), 0.85);
        cairo_stroke(cr);
    }
    // The tint is applied before the shine, so the shine keeps its given colour over the tinted
    // body.
    body.Tint(base.r, base.g, base.b);
    // Shine over the upper-left of the letter.
    cairo_new_path(cr);
    cairo_append_path(cr, glyph);
    // Clipping to the glyph keeps the shine inside the letter. save/restore removes the clip
    // again.
    cairo_save(cr);
    cairo_clip(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, x0 - 20, y0 - 20, x1 - x0 + 40, y1 - y0 + 40);
    Draw::Radial(cr, x0 + (x1 - x0) * 0.3, y0 + (y1 - y0) * 0.25, 0, x0 + (x1 - x0) * 0.3, y0 + (y1 - y0) * 0.25,
                 (y1 - y0) * 0.6, {{0, shine, 0.75}, {1, shine, 0}});
    cairo_fill(cr);
    cairo_restore(cr);
    c.Stamp(body, 0, 0);
}

// Glyph path of one letter with its left ink edge at x and baseline y.
cairo_path_t* GlyphPath(cairo_t* cr, const char* letter, double x, double baseline, double size, double& advance)
{
    // Sets the bold face and size, measures the letter, and puts its left ink edge at x by moving
    // x_bearing to the left. The returned path belongs to the caller, who must destroy it. advance
    // is the ink width, not the font's advance, so letters are spaced by their visible width plus
    // the caller's gap.
    cairo_save(cr);
    cairo_set_font_face(cr, Lettering::Face(Font::Bold));
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, letter, &ext);
    cairo_new_path(cr);
    cairo_move_to(cr, x - ext.x_bearing, baseline);
    cairo_text_path(cr, letter);
    cairo_path_t* p = cairo_copy_path(cr);
    cairo_new_path(cr);
    cairo_restore(cr);
    advance = ext.width;
    return p;
}

// Paints the title word "GLOOB" (or only its outline) scaled into the canvas.
void TitleWord(Canvas& c, bool outlineOnly)
{
    cairo_t* cr = c.Cr();
    const double W = c.Width();
    // Layout in a 658 x 262 box: G L (O) (O) B; the two O's are gloobs.
    const double size = 236, baseline = 218;
    const double gloobR = 78;
    double adv = 0;
    // First pass: the letters are measured at full size to find the word's width. These paths are
    // destroyed and rebuilt at the final scale below.
    cairo_path_t* g = GlyphPath(cr, "G", 0, baseline, size, adv);
    const double gw = adv;
    cairo_path_t* l = GlyphPath(cr, "L", 0, baseline, size, adv);
    const double lw = adv;
    cairo_path_t* b = GlyphPath(cr, "B", 0, baseline, size, adv);
    const double bw = adv;
    const double gap = 6;
    // The width is G + L + B, plus two gloob diameters (4 * 78 = 312), plus four gaps of 6 (24).
    const double total = gw + lw + 4 * gloobR + bw + 4 * gap;
    // The word is never enlarged, only shrunk to fit the canvas less 12 px on each side. On a 658
    // px canvas the limit is 634.
    const double scale = std::min(1.0, (W - 24) / total);
    cairo_path_destroy(g);
    cairo_path_destroy(l);
    cairo_path_destroy(b);
    // The baseline moves half as much as the size. At scale 0.8 it is 218 * 0.9 = 196.2.
    const double s = size * scale, bl = baseline * (0.5 + 0.5 * scale) + 0;
    // Starting at half the leftover width centres the scaled word.
    double x = (W - total * scale) / 2;
    g = GlyphPath(cr, "G", x, bl, s, adv);
    x += adv + gap * scale;
    l = GlyphPath(cr, "L", x, bl, s, adv);
    x += adv + gap * scale;
    // Each O slot is one gloob diameter wide plus a gap. o1 and o2 are the slot centres.
    const double o1 = x + gloobR * scale;
    x += 2 * gloobR * scale + gap * scale;
    const double o2 = x + gloobR * scale;
    x += 2 * gloobR * scale + gap * scale;
    b = GlyphPath(cr, "B", x, bl, s, adv);
    // The gloobs are centred 0.36 of the font size above the baseline. Their radius is 82% of the
    // slot radius.
    const double capMid = bl - s * 0.36;
    const double gr = gloobR * scale * 0.82;
    if (outlineOnly)
    {
        // Letters get a 16 px white stroke (8 px out). The O's get 8 px rings centred at gr + 14,
        // spanning gr + 10 to gr + 18.
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        for (cairo_path_t* p : {g, l, b})
        {
            cairo_new_path(cr);
            cairo_append_path(cr, p);
            cairo_set_line_width(cr, 16);
            Draw::SetColor(cr, Draw::Grey(1));
            cairo_stroke(cr);
        }
        for (double ox : {o1, o2})
        {
            cairo_new_path(cr);
            cairo_arc(cr, ox, capMid, gr + 14, 0, 2 * M_PI);
            cairo_set_line_width(cr, 8);
            cairo_stroke(cr);
        }
        // Keep only the outer edge: punch out the inside of the word.
        cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
        for (cairo_path_t* p : {g, l, b})
        {
            cairo_new_path(cr);
            cairo_append_path(cr, p);
            cairo_set_line_width(cr, 6);
            cairo_fill_preserve(cr);
            cairo_stroke(cr);
        }
        for (double ox : {o1, o2})
        {
            cairo_new_path(cr);
            cairo_arc(cr, ox, capMid, gr + 9, 0, 2 * M_PI);
            cairo_fill(cr);
        }
        // The operator goes back to OVER so later drawing on this context composites normally.
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
    else
    {
        // Dark outline and drop shadow under the whole word.
        auto silhouette = [&](cairo_t* k) {
            for (cairo_path_t* p : {g, l, b})
                cairo_append_path(k, p);
            cairo_new_sub_path(k);
            cairo_arc(k, o1, capMid, gr + 6, 0, 2 * M_PI);
            cairo_new_sub_path(k);
            cairo_arc(k, o2, capMid, gr + 6, 0, 2 * M_PI);
        };
        // The shadow shape is the silhouette widened by a round-joined 22 px stroke, wider than
        // the 16 px outline drawn next.
        Draw::Shadow(
            c,
            [&](cairo_t* k) {
                silhouette(k);
                cairo_set_line_width(k, 22);
                cairo_set_line_join(k, CAIRO_LINE_JOIN_ROUND);
                cairo_stroke_preserve(k);
            },
            5, 8, 8, Palette::ink, 0.6);
        cairo_new_path(cr);
        for (cairo_path_t* p : {g, l, b})
            cairo_append_path(cr, p);
        // Only the outer half of this 16 px ink stroke shows past each letter's edge. The furry
        // letters painted next cover the inner half.
        cairo_set_line_width(cr, 16);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        Draw::SetColor(cr, Palette::ink);
        cairo_stroke(cr);
        // Seeds 11, 12 and 13 give each letter different fur. The fur length shrinks with the
        // word's scale.
        FurryLetter(c, g, Palette::base[0], Palette::highlight[0], 11, 15 * scale);
        FurryLetter(c, l, Palette::base[3], Palette::highlight[3], 12, 15 * scale);
        FurryLetter(c, b, Palette::base[1], Palette::highlight[1], 13, 15 * scale);
        PaintGloob(c, o1, capMid, gr, 4, 0, 3, 20, 21);
        PaintGloob(c, o2, capMid, gr, 2, 1, 0, 160, 22);
        // A sparkle on the G.
        cairo_new_path(cr);
        Draw::Star(cr, 60 * scale + 20, 70, 4, 22, 4);
        Draw::SetColor(cr, Draw::Grey(1), 0.9);
        cairo_fill(cr);
    }
    // Both branches leave the three paths to be destroyed here.
    cairo_path_destroy(g);
    cairo_path_destroy(l);
    cairo_path_destroy(b);
}

// Paints three pictures, each in its own block with the same name passed to Begin and Save. The
// title word goes on its own canvas, and its outline-only version on another.
void Title(TextureKit& kit)
{
    {
        auto c = kit.Begin("Textures\\Title_Gloob");
        TitleWord(*c, false);
        kit.Save("Textures\\Title_Gloob", *c);
    }
    {
        auto c = kit.Begin("Textures\\GloobOutline");
        TitleWord(*c, true);
        kit.Save("Textures\\GloobOutline", *c);
    }
    {
        auto c = kit.Begin("Textures\\Title");
        cairo_t* cr = c->Cr();
        cairo_rectangle(cr, 0, 0, 800, 600);
        Draw::Linear(cr, 0, 0, 0, 600, {{0, {0.55, 0.3, 0.85}}, {0.55, {0.95, 0.45, 0.7}}, {1, {0.35, 0.15, 0.55}}});
        cairo_fill(cr);
        Rays(cr, 400, 210, 20, {1, 0.9, 1}, 0.1, 0.05);
        Bokeh(cr, 41, 30, 15, 55, {1, 0.95, 1}, 0.16);
        c->Blur(2);
        // Darker band where the loading bar and the play word sit.
        cairo_new_path(cr);
        // The ellipse is 330 by 120 around (400, 440), fading from 0.55 plum at radius 50 to clear
        // at 330.
        Draw::Ellipse(cr, 400, 440, 330, 120);
        Draw::Radial(cr, 400, 440, 50, 400, 440, 330, {{0, Palette::plumDark, 0.55}, {1, Palette::plumDark, 0}});
        cairo_fill(cr);
        // Gloobs gathered along the bottom edge and the sides.
        struct G
        {
            double x, y, r;
            int colour, eyes, pupils;
            double look;
        };
        // Several gloobs are centred off the canvas: y 612 and 615 with radius 55 at the bottom,
        // and x -10 and 812 at the sides. Only part of each shows.
        const G gloobs[] = {{40, 560, 62, 0, 0, 0, -50},   {140, 590, 50, 3, 1, 3, -70}, {250, 615, 55, 5, 2, 1, -90},
                            {560, 612, 55, 7, 3, 5, -90},  {665, 588, 50, 1, 0, 2, -110}, {765, 555, 62, 2, 1, 4, -130},
                            {-10, 380, 45, 4, 2, 0, -20},  {812, 360, 45, 6, 0, 3, 200}};
        // Seeds run 70, 71, and so on, one per gloob, so each has different fur.
        int seed = 70;
        for (const G& g : gloobs)
            PaintGloob(*c, g.x, g.y, g.r, g.colour, g.eyes, g.pupils, g.look, seed++);
        cairo_new_path(cr);
        cairo_rectangle(cr, 0, 0, 800, 600);
        // The vignette is stronger than the backdrops': clear to 300, then 0.4 ink at 560.
        Draw::Radial(cr, 400, 300, 300, 400, 300, 560, {{0, Palette::ink, 0}, {1, Palette::ink, 0.4}});
        cairo_fill(cr);
        kit.Save("Textures\\Title", *c);
    }
}

// Draws the sky, rays, clouds and hills, then blurs them, then draws the caption panel, logo and
// corner gloobs sharp on top.
void MenuBackground(TextureKit& kit)
{
    auto c = kit.Begin("Textures\\MainMenuBackground");
    cairo_t* cr = c->Cr();
    cairo_rectangle(cr, 0, 0, 800, 600);
    Draw::Linear(cr, 0, 0, 0, 600, {{0, {0.35, 0.7, 0.95}}, {0.6, {0.65, 0.85, 1}}, {1, {0.55, 0.8, 0.6}}});
    cairo_fill(cr);
    Rays(cr, 400, 120, 24, Draw::Grey(1), 0.07);
    Rng rng(33);
    for (int i = 0; i < 6; ++i)
        Cloud(cr, rng.Range(0, 800), rng.Range(120, 360), rng.Range(0.8, 1.4), 0.5);
    Hills(cr, 34, 500, 40, {0.45, 0.8, 0.4}, {0.2, 0.55, 0.25}, 1);
    Hills(cr, 35, 560, 30, {0.35, 0.7, 0.35}, {0.15, 0.45, 0.2}, 1);
    c->Blur(2);
    // Caption panel behind the welcome and mode titles.
    Draw::PanelStyle style;
    style.shadow = 0.35;
    style.gloss = 0.15;
    Draw::RoundPanel(*c, 250, 140, 306, 210, 36, style);
    // Small logo at the top.
    {
        // The logo is painted at the 658 x 262 title-box size, then drawn at 0.52. Its width
        // becomes 342, and 400 - 658 * 0.26 = 229 centres it on x 400.
        Canvas logo(658, 262);
        TitleWord(logo, false);
        cairo_save(cr);
        cairo_translate(cr, 400 - 658 * 0.26, 8);
        cairo_scale(cr, 0.52, 0.52);
        cairo_set_source_surface(cr, logo.Surface(), 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    // Gloobs peeking in at the corners, clear of the buttons.
    PaintGloob(*c, 60, 80, 70, 5, 0, 1, 30, 81);
    PaintGloob(*c, 740, 90, 66, 7, 1, 4, 150, 82);
    PaintGloob(*c, 300, 612, 40, 3, 2, 0, -80, 83);
    PaintGloob(*c, 500, 614, 40, 0, 3, 2, -100, 84);
    kit.Save("Textures\\MainMenuBackground", *c);
}

// Paints four small mode tiles. All share one label style and put their caption at x 80 with a
// given size and width.
void ModeArt(TextureKit& kit)
{
    TextStyle label;
    label.top = Draw::Grey(1);
    label.bottom = {0.9, 0.95, 1};
    label.outlineWidth = 2.2;
    label.embolden = 0.5;
    label.shadow = 0.4;
    label.shadowOffset = 2;
    label.gloss = 0.1;
    {
        auto c = kit.Begin("Textures\\classicgloob_menu");
        PaintGloob(*c, 42, 52, 24, 0, 0, 0, 10, 91);
        PaintGloob(*c, 80, 48, 27, 1, 1, 3, 90, 92);
        PaintGloob(*c, 118, 52, 24, 2, 2, 1, 170, 93);
        Lettering::Draw(*c, kit.Say("CLASSIC"), 80, 102, 18, 150, label);
        kit.Save("Textures\\classicgloob_menu", *c);
    }
    {
        auto c = kit.Begin("Textures\\speedgloob_menu");
        cairo_t* cr = c->Cr();
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // Four speed lines, each shifted 4 px right and 14 px down. Their strength drops from 0.8
        // by 0.12 per line.
        for (int k = 0; k < 4; ++k)
        {
            cairo_new_path(cr);
            cairo_move_to(cr, 18 + k * 4, 30 + k * 14);
            cairo_line_to(cr, 58 + k * 4, 30 + k * 14);
            cairo_set_line_width(cr, 5);
            Draw::SetColor(cr, Draw::Grey(1), 0.8 - k * 0.12);
            cairo_stroke(cr);
        }
        PaintGloob(*c, 92, 52, 30, 3, 3, 0, 0, 94);
        // Stopwatch.
        cairo_new_path(cr);
        // The stopwatch face is at (134, 30) with radius 15. Its two hands start at the centre,
        // and a short stem runs from y 12 to 15 above the rim.
        cairo_arc(cr, 134, 30, 15, 0, 2 * M_PI);
        Draw::SetColor(cr, Draw::Grey(1));
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 3);
        Draw::SetColor(cr, Palette::ink);
        cairo_stroke(cr);
        cairo_move_to(cr, 134, 30);
        cairo_line_to(cr, 134, 20);
        cairo_move_to(cr, 134, 30);
        cairo_line_to(cr, 141, 33);
        cairo_move_to(cr, 134, 12);
        cairo_line_to(cr, 134, 15);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        Lettering::Draw(*c, kit.Say("SPEED"), 80, 102, 18, 150, label);
        kit.Save("Textures\\speedgloob_menu", *c);
    }
    {
        auto c = kit.Begin("Textures\\zengloob_menu");
        cairo_t* cr = c->Cr();
        cairo_new_path(cr);
        cairo_arc(cr, 80, 50, 46, 0, 2 * M_PI);
        Draw::Radial(cr, 80, 50, 0, 80, 50, 46, {{0, {1, 1, 0.85}, 0.8}, {1, {1, 1, 0.85}, 0}});
        cairo_fill(cr);
        // Lotus petals under a calm gloob.
        for (int k = -2; k <= 2; ++k)
        {
            cairo_save(cr);
            cairo_translate(cr, 80, 78);
            cairo_rotate(cr, k * 0.42);
            cairo_new_path(cr);
            Draw::Ellipse(cr, 0, -14, 9, 18);
            Draw::Linear(cr, 0, -32, 0, 4, {{0, {1, 0.8, 0.9}}, {1, {0.9, 0.4, 0.65}}});
            cairo_fill_preserve(cr);
            cairo_set_line_width(cr, 1.6);
            Draw::SetColor(cr, Palette::ink);
            cairo_stroke(cr);
            cairo_restore(cr);
        }
        // The ball is built directly rather than through PaintGloob, so it gets GloobFace::Closed
        // instead of the open eyes.
        const FurBall ball(95, 26, 8);
        ball.PaintTinted(*c, 80, 46, FurPose{}, Palette::base[7], Palette::highlight[7]);
        GloobFace::Closed(cr, 81, 58, 18, 0.8, true);
        Lettering::Draw(*c, kit.Say("ZEN"), 80, 104, 18, 150, label);
        kit.Save("Textures\\zengloob_menu", *c);
    }
    {
        auto c = kit.Begin("Textures\\mindbender_menu");
        cairo_t* cr = c->Cr();
        // The well spans x 44 to 116 and y 8 to 80. Ball centres at 56, 80, 104 and 20, 44, 68 sit
        // in the middle of each 24 px cell.
        Draw::Well(cr, 44, 8, 72, 72, 10, 0.85);
        // Colours 0, 4 and 2 form a Latin square: each row and each column holds each colour once.
        const int grid[3][3] = {{0, 4, 2}, {4, 2, 0}, {2, 0, 4}};
        for (int r = 0; r < 3; ++r)
            for (int q = 0; q < 3; ++q)
            {
                // Seeds 96 + r * 3 + q run from 96 to 104, one per ball.
                const FurBall ball(96 + r * 3 + q, 8.5, 3);
                ball.PaintTinted(*c, 56 + q * 24, 20 + r * 24, FurPose{}, Palette::base[grid[r][q]],
                                 Palette::highlight[grid[r][q]]);
            }
        // Curved arrows hinting at sliding rows.
        for (int side = -1; side <= 1; side += 2)
        {
            cairo_new_path(cr);
            // Both arcs are centred on the well centre (80, 44) with radius 50 and span 0.3 pi
            // each: left from 0.85 pi to 1.15 pi, right from -0.15 pi to 0.15 pi.
            cairo_arc(cr, 80, 44, 50, side < 0 ? M_PI * 0.85 : -M_PI * 0.15, side < 0 ? M_PI * 1.15 : M_PI * 0.15);
            cairo_set_line_width(cr, 5);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            Draw::SetColor(cr, Palette::goldLight);
            cairo_stroke(cr);
        }
        // This caption is a literal rather than a kit.Say result, drawn at size 17 and width 156.
        Lettering::Draw(*c, "VODA REZIRA", 80, 102, 17, 156, label);
        kit.Save("Textures\\mindbender_menu", *c);
    }
}

// Paints two pictures: the tutorial background, and the frame that goes around the demo board.
void HowToPlay(TextureKit& kit)
{
    {
        auto c = kit.Begin("Textures\\howtoplaybg");
        cairo_t* cr = c->Cr();
        cairo_rectangle(cr, 0, 0, 800, 600);
        Draw::Linear(cr, 0, 0, 0, 600, {{0, {0.25, 0.55, 0.75}}, {1, {0.45, 0.75, 0.7}}});
        cairo_fill(cr);
        Bokeh(cr, 61, 20, 20, 60, Draw::Grey(1), 0.12);
        c->Blur(2);
        TextStyle title;
        title.top = Palette::goldLight;
        title.bottom = {1, 0.6, 0.1};
        title.outlineWidth = 3.5;
        title.embolden = 1.2;
        title.sticker = 2.5;
        title.stickerColor = Palette::cream;
        title.bounce = 3;
        Lettering::Draw(*c, kit.Say("HOW TO PLAY"), 440, 62, 50, 460, title);
        // Demo tray.
        cairo_new_path(cr);
        // The tray is 340 px square at (270, 134), 10 px larger on each side than the 320 px demo
        // board at (280, 144).
        Draw::RoundedRect(cr, 270, 134, 340, 340, 20);
        Draw::SetColor(cr, Palette::glassDark, 0.35);
        cairo_fill(cr);
        // Instruction card on the left.
        Draw::PanelStyle style;
        Draw::RoundPanel(*c, 18, 130, 236, 350, 24, style);
        TextStyle step;
        step.top = Draw::Grey(1);
        step.bottom = {0.9, 0.95, 1};
        step.outlineWidth = 2;
        step.embolden = 0.4;
        step.shadow = 0.3;
        step.shadowOffset = 1.5;
        step.gloss = 0;
        // The steps, then what a hint costs (the game takes back the points
        // and the bottle of the last moves when a hint is used), in gold.
        // Each step a paragraph with its own line breaks; a language's words are
        // wrapped again to the card, and set smaller when they would not fit it.
        struct Step
        {
            std::string text;
            bool cost;
        };
        const std::vector<Step> steps = {
            {kit.Say("DRAG ANY ROW\nOR COLUMN."), false},
            {kit.Say("LINE UP THREE\nOR MORE GLOOBS\nOF ONE COLOUR."), false},
            {kit.Say("THEY POP INTO\nTHE BOTTLE!"), false},
            {kit.Say("STUCK? A HINT\nSHOWS A MOVE BUT\nTAKES BACK THE\nPOINTS OF YOUR\nLAST MOVES!"), true},
        };
        TextStyle cost = step;
        cost.top = Palette::goldLight;
        cost.bottom = {1, 0.75, 0.3};
        constexpr double kRoom = 210, kBottom = 470;
        // Splits each step at '\n' and wraps every line greedily by measured width at `size`, with
        // an empty entry between steps. It returns true when the last line fits. The first line
        // sits at y 160, each line advances lineStep and each gap 12, and the last line must be at
        // or above kBottom.
        auto layout = [&](double size, std::vector<std::pair<std::string, bool>>& out) {
            out.clear();
            for (const Step& s : steps)
            {
                // An empty string marks a paragraph gap. The drawing loop below relies on that and
                // adds 12 px for it.
                if (!out.empty()) out.push_back({"", false});
                std::string rest = s.text;
                while (!rest.empty())
                {
                    const size_t nl = rest.find('\n');
                    std::string line = rest.substr(0, nl);
                    rest = nl == std::string::npos ? "" : rest.substr(nl + 1);
                    // Words that run past the card move to a line of their own.
                    std::string current;
                    size_t start = 0;
                    // Using <= processes the word after the last space. start then becomes size +
                    // 1 and the loop stops. A blank line yields one empty entry, which is spaced
                    // like a paragraph gap.
                    while (start <= line.size())
                    {
                        size_t space = line.find(' ', start);
                        if (space == std::string::npos) space = line.size();
                        const std::string word = line.substr(start, space - start);
                        const std::string longer = current.empty() ? word : current + " " + word;
                        // A word is only moved down when the line already holds something. A
                        // single word wider than kRoom still gets a line to itself.
                        if (!current.empty() && Lettering::Width(step, longer, size) > kRoom)
                        {
                            out.push_back({current, s.cost});
                            current = word;
                        }
                        else current = longer;
                        start = space + 1;
                    }
                    out.push_back({current, s.cost});
                }
            }
            // The line spacing scales with size: 23 px at 16, 17.25 px at 12.
            double lineStep = 23 * size / 16;
            double height = 0;
            for (const auto& l : out) height += l.first.empty() ? 12 : lineStep;
            // Example: 16 text lines and 3 gaps at size 16 give 368 + 36 = 404, and 160 + 404 - 23
            // = 541 > 470, so the size must shrink.
            return 160 + height - lineStep <= kBottom;
        };
        double size = 16;
        std::vector<std::pair<std::string, bool>> lines;
        while (!layout(size, lines) && size > 10) size -= 0.5;
        double y = 160;
        for (const auto& [line, isCost] : lines)
        {
            if (line.empty())
            {
                y += 12;
                continue;
            }
            // x 136 is the centre of the card (18 + 236 / 2). kRoom is the width given to each
            // line.
            Lettering::Draw(*c, line, 136, y, size, kRoom, isCost ? cost : step);
            y += 23 * size / 16;
        }
        PaintGloob(*c, 70, 520, 44, 0, 0, 0, -60, 121);
        PaintGloob(*c, 730, 520, 44, 4, 1, 3, -120, 122);
        kit.Save("Textures\\howtoplaybg", *c);
    }
    {
        auto c = kit.Begin("Textures\\demoborder");
        cairo_t* cr = c->Cr();
        // The same rectangle as the demo board's screen position and size.
        const double x = 280, y = 144, w = 320, h = 320;
        // The outer rectangle, 22 px out, and the inner one, 2 px out, under the even-odd rule, so
        // only the ring between them fills. The board area stays open.
        auto frame = [&](cairo_t* k) {
            Draw::RoundedRect(k, x - 22, y - 22, w + 44, h + 44, 26);
            Draw::RoundedRect(k, x - 2, y - 2, w + 4, h + 4, 12);
            cairo_set_fill_rule(k, CAIRO_FILL_RULE_EVEN_ODD);
        };
        Draw::PanelStyle style;
        style.trimInset = 0;
        Draw::Panel(*c, frame, nullptr, x - 22, y - 22, w + 44, h + 44, style);
        // The frame lambda sets even-odd on the context it is given. The strokes below assume
        // winding again.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        cairo_new_path(cr);
        // A thin gold line runs 12 px outside the board, then an ink line along the opening's
        // edge, 2 px out.
        Draw::RoundedRect(cr, x - 12, y - 12, w + 24, h + 24, 18);
        cairo_set_line_width(cr, 2.4);
        Draw::Linear(cr, 0, y, 0, y + h, {{0, Palette::goldLight}, {1, Palette::goldDark}});
        cairo_stroke(cr);
        cairo_new_path(cr);
        Draw::RoundedRect(cr, x - 2, y - 2, w + 4, h + 4, 12);
        cairo_set_line_width(cr, 2.5);
        Draw::SetColor(cr, Palette::ink);
        cairo_stroke(cr);
        kit.Save("Textures\\demoborder", *c);
    }
}

// Paints the high-score screen in two pictures: a starry background, and a foreground with the
// title, two list plates and two gloobs.
void HighScores(TextureKit& kit)
{
    {
        auto c = kit.Begin("Textures\\HighScoreScreenBottom");
        cairo_t* cr = c->Cr();
        cairo_rectangle(cr, 0, 0, 800, 600);
        Draw::Linear(cr, 0, 0, 0, 600, {{0, {0.12, 0.08, 0.32}}, {1, {0.45, 0.2, 0.55}}});
        cairo_fill(cr);
        Rays(cr, 400, 170, 24, {1, 0.9, 0.6}, 0.07);
        Rng rng(71);
        for (int i = 0; i < 160; ++i)
        {
            cairo_new_path(cr);
            // The Range draws go x, y, radius, then strength; reordering them moves every star.
            cairo_arc(cr, rng.Range(0, 800), rng.Range(0, 600), rng.Range(0.5, 1.6), 0, 2 * M_PI);
            Draw::SetColor(cr, Draw::Grey(1), rng.Range(0.2, 0.8));
            cairo_fill(cr);
        }
        Bokeh(cr, 72, 20, 20, 60, {1, 0.8, 1}, 0.1);
        kit.Save("Textures\\HighScoreScreenBottom", *c);
    }
    {
        auto c = kit.Begin("Textures\\HighScoreScreenTop");
        cairo_t* cr = c->Cr();
        TextStyle title;
        title.top = Palette::goldLight;
        title.bottom = {1, 0.6, 0.1};
        title.outlineWidth = 3.5;
        title.embolden = 1.2;
        title.sticker = 2.5;
        title.stickerColor = Palette::cream;
        title.bounce = 3;
        Lettering::Draw(*c, kit.Say("HIGH SCORES"), 400, 58, 56, 520, title);
        // Two translucent plates behind the lists; titles and rows are drawn over them.
        for (int k = 0; k < 2; ++k)
        {
            // The plates sit at y 180 and 347, each 155 tall, leaving a 12 px gap between them.
            const double y = 180 + k * 167;
            cairo_new_path(cr);
            Draw::RoundedRect(cr, 150, y, 500, 155, 22);
            Draw::SetColor(cr, Palette::glassDark, 0.55);
            cairo_fill_preserve(cr);
            cairo_set_line_width(cr, 2.5);
            Draw::Linear(cr, 0, y, 0, y + 155, {{0, Palette::goldLight, 0.9}, {1, Palette::goldDark, 0.9}});
            cairo_stroke(cr);
        }
        // Gloobs cheering from the lower corners.
        PaintGloob(*c, 70, 540, 58, 4, 0, 0, -60, 131);
        PaintGloob(*c, 730, 540, 58, 5, 1, 3, -120, 132);
        kit.Save("Textures\\HighScoreScreenTop", *c);
    }
}

// Draws the wall, the stripes and the wainscot, then a niche and shelf for each trophy place, then
// the hanging sign.
void TrophyRoom(TextureKit& kit)
{
    auto c = kit.Begin("Textures\\TrophyRoomBG");
    cairo_t* cr = c->Cr();
    cairo_rectangle(cr, 0, 0, 800, 600);
    Draw::Linear(cr, 0, 0, 0, 600, {{0, {0.42, 0.2, 0.45}}, {1, {0.25, 0.1, 0.3}}});
    cairo_fill(cr);
    // Wallpaper stripes and a wainscot.
    for (int x = 0; x < 800; x += 40)
    {
        cairo_new_path(cr);
        cairo_rectangle(cr, x, 0, 18, 600);
        Draw::SetColor(cr, Draw::Grey(1), 0.04);
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    // The wainscot fills y 520 to 600. The gold rail at 516 to 524 overlaps its top edge.
    cairo_rectangle(cr, 0, 520, 800, 80);
    Draw::Linear(cr, 0, 520, 0, 600, {{0, {0.55, 0.32, 0.18}}, {1, {0.32, 0.16, 0.08}}});
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 516, 800, 8);
    Draw::Linear(cr, 0, 516, 0, 524, {{0, Palette::goldLight}, {1, Palette::goldDark}});
    cairo_fill(cr);
    // A lit niche with a small wall shelf at every trophy place. The places
    // are the trophy room's: the design's frames of 110 pixels, their centres
    // pushed in from the left edge so that a trophy drawn at kTrophyScale
    // stays inside the room (the room's drawing uses the same numbers).
    constexpr double kTrophyScale = 0.62, kEdgeMargin = 6;
    constexpr double kNicheHalfWidth = 30, kNicheAbove = 38, kShelfTop = 31, kShelfHeight = 7;
    const double pos[26][2] = {{-19, 75},  {62, 39},   {56, 121},  {98, 303},  {100, 209}, {218, 220}, {-28, 284},
                               {657, 129}, {371, 412}, {288, 409}, {451, 371}, {560, 163}, {447, 225}, {-19, 179},
                               {471, 103}, {20, 375},  {131, 406}, {218, 355}, {332, 299}, {175, 100}, {541, 299},
                               {645, 356}, {545, 392}, {630, 245}, {328, 128}, {579, 60}};
    for (const auto& p : pos)
    {
        // cx is the centre of the 110 px frame, raised to at least 6 + 55 * 0.62 = 40.1. With p[0]
        // = -28 that centre would be 27, so it becomes 40.1, and the 34.1 px half-width of the
        // scaled trophy ends 6 px from the edge.
        const double cx = std::max(p[0] + 55, kEdgeMargin + 55 * kTrophyScale), cy = p[1] + 55;
        // The niche's left side is 30 px from the centre, its top 38 above, and the shelf 31
        // below. Its arch has radius 30 with its centre 30 px under the top.
        const double left = cx - kNicheHalfWidth, top = cy - kNicheAbove, shelf = cy + kShelfTop;
        // The niche: an arch-topped recess, lit from above.
        auto niche = [&](cairo_t* k) {
            cairo_new_path(k);
            cairo_move_to(k, left, shelf);
            cairo_line_to(k, left, top + kNicheHalfWidth);
            cairo_arc(k, cx, top + kNicheHalfWidth, kNicheHalfWidth, M_PI, 2 * M_PI);
            cairo_line_to(k, cx + kNicheHalfWidth, shelf);
            cairo_close_path(k);
        };
        // Fill and stroke use up the path, so the niche is rebuilt for each of its three layers:
        // dark recess, warm glow from the top, gold rim.
        niche(cr);
        Draw::Linear(cr, 0, top, 0, shelf, {{0, {0.2, 0.08, 0.24}}, {1, {0.12, 0.04, 0.15}}});
        cairo_fill(cr);
        niche(cr);
        Draw::Radial(cr, cx, top + 8, 0, cx, top + 20, 62, {{0, {1, 0.9, 0.7}, 0.32}, {1, {1, 0.9, 0.7}, 0}});
        cairo_fill(cr);
        niche(cr);
        cairo_set_line_width(cr, 2);
        Draw::Linear(cr, 0, top, 0, shelf, {{0, Palette::goldLight, 0.8}, {1, Palette::goldDark, 0.8}});
        cairo_stroke(cr);
        // The shelf the trophy stands on, a little wider than the niche, on two brackets.
        for (double side : {-1.0, 1.0})
        {
            cairo_new_path(cr);
            // The brackets are small triangles 22 px either side of the centre, hanging 6 px under
            // the shelf.
            const double bx = cx + side * (kNicheHalfWidth - 8);
            cairo_move_to(cr, bx - 3, shelf + kShelfHeight);
            cairo_line_to(cr, bx + 3, shelf + kShelfHeight);
            cairo_line_to(cr, bx, shelf + kShelfHeight + 6);
            cairo_close_path(cr);
            Draw::SetColor(cr, {0.32, 0.16, 0.08});
            cairo_fill(cr);
        }
        cairo_new_path(cr);
        // The shelf sticks out 4 px past the niche on each side: 68 px wide.
        Draw::RoundedRect(cr, left - 4, shelf, 2 * kNicheHalfWidth + 8, kShelfHeight, 2);
        Draw::Linear(cr, 0, shelf, 0, shelf + kShelfHeight, {{0, {0.7, 0.42, 0.22}}, {1, {0.38, 0.19, 0.09}}});
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 1.2);
        Draw::SetColor(cr, Palette::ink, 0.8);
        cairo_stroke(cr);
    }
    // Hanging sign.
    Draw::PanelStyle sign;
    sign.trimInset = 4;
    // Starting at y -14 puts the sign's top edge above the screen.
    Draw::RoundPanel(*c, 300, -14, 200, 50, 14, sign);
    TextStyle t;
    t.top = Palette::goldLight;
    t.bottom = Palette::gold;
    t.outlineWidth = 2;
    t.embolden = 0.5;
    t.shadow = 0.4;
    t.shadowOffset = 2;
    Lettering::Draw(*c, kit.Say("TROPHY ROOM"), 400, 17, 18, 180, t);
    kit.Save("Textures\\TrophyRoomBG", *c);
}
} // namespace

int main(int argc, char** argv)
{
    // The kit is built from the "backdrops" name and the command line. A failed setup exits with
    // status 1, and the final status comes from Finish.
    TextureKit kit("backdrops", argc, argv);
    if (!kit.Ok())
        return 1;
    // The scenes hold no words: a language's run leaves them to English.
    if (!kit.Translating())
    {
        Backdrops(kit);
        Title(kit);
        MenuBackground(kit);
    }
    // These four groups run on every run, and their captions and titles go through kit.Say.
    ModeArt(kit);
    HowToPlay(kit);
    HighScores(kit);
    TrophyRoom(kit);
    return kit.Finish();
}
