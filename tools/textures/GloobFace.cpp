/*
 * Paints gloob eyes with cairo on an 80x80 eye layer that callers place with an origin (ox, oy)
 * and a scale s. Eye styles index two parallel tables: kStyles holds the eye centres and pupil
 * reach, and kWhites holds the shape of the whites. Both wrap any int, negative ones included, to
 * one of four rows, and pupil styles wrap over six. Eyes draws the whites first and then two
 * pupils shifted by the same look vector, so the pupils sit on top. Every painter brackets its
 * work in cairo_save/restore, so the caller's transform, clip and source survive. Lids, Angry,
 * Closed and MiniEyes use their own fixed positions and not the style tables.
 */
#include "GloobFace.h"

#include "Draw.h"

#include <cmath>

namespace
{
// Indexed by eye style, each row holds lx, ly, rx, ry, reachX and reachY in eye-layer pixels, so
// style 0 puts the left eye at (34, 60) and lets its pupil travel 4 pixels across and 5 down.
constexpr EyeStyle kStyles[4] = {
    {34, 60, 53, 62, 4, 5},
    {33, 62, 53, 63, 5, 4},
    {34, 63, 52, 62, 4, 4},
    {35, 62, 54, 62, 5, 4},
};

// Half sizes and tilt of the whites per style (pixels of the 80x80 layer).
struct WhiteShape
{
    double rx, ry, tilt;
};
// Parallel to kStyles by index. Tilt is in degrees and White mirrors it per eye through tiltSign,
// so style 2's 14 degrees leans the two whites opposite ways.
constexpr WhiteShape kWhites[4] = {
    {9.0, 10.5, 0},
    {8.4, 11.6, 0},
    {9.4, 10.0, 14},
    {10.0, 9.2, 0},
};

// Paints one eye white centred at (cx, cy): a shaded ellipse fill, an optional lid shadow clipped
// to the ellipse, then a dark outline. The ellipse path is copied once and replayed for the fill,
// the clip and the stroke, because each cairo fill, clip or stroke consumes the current path.
void White(cairo_t* cr, double cx, double cy, const WhiteShape& w, double tiltSign, double s, bool heavyLid)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // Rotating after the translate tilts the ellipse about its own centre, and tiltSign -1 for the
    // left eye and 1 for the right mirrors the tilt.
    cairo_rotate(cr, tiltSign * w.tilt * M_PI / 180.0);
    cairo_new_path(cr);
    Draw::Ellipse(cr, 0, 0, w.rx * s, w.ry * s);
    cairo_path_t* shape = cairo_copy_path(cr);
    Draw::Radial(cr, -w.rx * 0.3 * s, -w.ry * 0.35 * s, 0, 0, 0, w.ry * 1.1 * s,
                 {{0, Draw::Grey(1)}, {0.7, Draw::Grey(0.97)}, {1, Draw::Grey(0.78)}});
    cairo_fill(cr);
    // Whites passes style == 3 here. The lid ellipse is centred 1.05·ry above the eye centre with
    // a vertical radius of 0.62·ry, so after clipping only a grey band reaching down to 0.43·ry
    // above the centre shows over the white.
    if (heavyLid)
    {
        // A lid resting on the top of the eye: the relaxed eye style.
        cairo_append_path(cr, shape);
        cairo_clip(cr);
        cairo_new_path(cr);
        Draw::Ellipse(cr, 0, -w.ry * 1.05 * s, w.rx * 1.4 * s, w.ry * 0.62 * s);
        Draw::SetColor(cr, Draw::Grey(0.55), 0.55);
        cairo_fill(cr);
        // The clip is cleared before the outline so the outer half of the stroke, which lies
        // outside the ellipse, is not cut away.
        cairo_reset_clip(cr);
    }
    cairo_append_path(cr, shape);
    cairo_set_line_width(cr, 1.4 * s);
    Draw::SetColor(cr, Draw::Grey(0.1));
    cairo_stroke(cr);
    // The copied path belongs to this function and is freed after its last use.
    cairo_path_destroy(shape);
    cairo_restore(cr);
}
} // namespace

// The double modulo maps any int into 0..3, e.g. style -1 gives ((-1 % 4) + 4) % 4 = 3, where a
// plain % would give -1.
const EyeStyle& GloobFace::Eyes(int style) { return kStyles[((style % 4) + 4) % 4]; }

void GloobFace::Whites(cairo_t* cr, int style, double ox, double oy, double s)
{
    const EyeStyle& e = Eyes(style);
    // Wrapped the same way as Eyes, so the shape of the white always comes from the same row as
    // the centres.
    const WhiteShape& w = kWhites[((style % 4) + 4) % 4];
    // The left eye first, so that the right one overlaps it where they touch.
    White(cr, ox + e.lx * s, oy + e.ly * s, w, -1, s, style == 3);
    White(cr, ox + e.rx * s, oy + e.ry * s, w, 1, s, style == 3);
}

// Draws in a unit space translated to the pupil centre and scaled by s, so the radii below are in
// eye-layer pixels. The white highlight discs sit up and to the left to match the top-left light.
void GloobFace::Pupil(cairo_t* cr, int style, double cx, double cy, double s)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s, s);
    cairo_new_path(cr);
    // Each disc starts a fresh path so that shapes drawn earlier are not filled again.
    auto disc = [&](double x, double y, double r, Rgb c, double a = 1) {
        cairo_new_path(cr);
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        Draw::SetColor(cr, c, a);
        cairo_fill(cr);
    };
    // The iris fill runs from the inner colour at the centre, to the outer colour at 0.75 of the
    // radius, to a mix of the outer colour with black at the rim.
    auto iris = [&](double r, Rgb outer, Rgb inner) {
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
        Draw::Radial(cr, 0, 0, 0, 0, 0, r, {{0, inner}, {0.75, outer}, {1, Draw::Mix(outer, Draw::Grey(0), 0.6)}});
        cairo_fill(cr);
    };
    const Rgb black{0.05, 0.04, 0.08};
    // Wraps any int into 0..5, and row 5 falls to default, so style 11 and style -1 both draw the
    // green iris.
    switch (((style % 6) + 6) % 6)
    {
    case 0: // round black
        disc(0, 0, 4.6, black);
        disc(-1.5, -1.6, 1.4, Draw::Grey(1));
        break;
    case 1: // warm brown iris
        iris(5.2, {0.42, 0.2, 0.06}, {0.75, 0.45, 0.15});
        disc(0, 0, 2.6, black);
        disc(-1.7, -1.8, 1.4, Draw::Grey(1));
        break;
    case 2: // small dot
        disc(0, 0, 3.3, black);
        disc(-1.0, -1.1, 0.9, Draw::Grey(1));
        break;
    case 3: // blue iris
        iris(5.0, {0.1, 0.3, 0.75}, {0.45, 0.75, 1.0});
        disc(0, 0, 2.5, black);
        disc(-1.6, -1.7, 1.3, Draw::Grey(1));
        break;
    case 4: // tall oval
        cairo_new_path(cr);
        Draw::Ellipse(cr, 0, 0, 3.2, 5.0);
        Draw::SetColor(cr, black);
        cairo_fill(cr);
        disc(-1.0, -2.2, 1.1, Draw::Grey(1));
        break;
    default: // green iris with two sparkles
        iris(5.1, {0.12, 0.5, 0.2}, {0.55, 0.9, 0.4});
        disc(0, 0, 2.6, black);
        disc(-1.6, -1.8, 1.3, Draw::Grey(1));
        disc(1.7, 1.6, 0.7, Draw::Grey(1), 0.9);
        break;
    }
    cairo_restore(cr);
}

// Both pupils move by the same (dx, dy), so the eyes look together. The offset is the style's
// reach times look times s: style 0 (reach 4, 5) with lookDeg 90 and look 1 gives dx ≈ 0 and dy =
// 5·s, straight down.
void GloobFace::Eyes(cairo_t* cr, int eyeStyle, int pupilStyle, double lookDeg, double look, double ox, double oy,
                     double s)
{
    const EyeStyle& e = Eyes(eyeStyle);
    Whites(cr, eyeStyle, ox, oy, s);
    const double a = lookDeg * M_PI / 180.0;
    const double dx = std::cos(a) * e.reachX * look * s, dy = std::sin(a) * e.reachY * look * s;
    Pupil(cr, pupilStyle, ox + e.lx * s + dx, oy + e.ly * s + dy, s);
    Pupil(cr, pupilStyle, ox + e.rx * s + dx, oy + e.ry * s + dy, s);
}

void GloobFace::Lids(cairo_t* cr, double ox, double oy, double s, double lidGrey)
{
    // Each lid covers the union of all eye styles' whites: centres near (34, 62) and (53, 62).
    const double centres[2][2] = {{34, 61.5}, {53, 62.2}};
    for (int k = 0; k < 2; ++k)
    {
        const double cx = ox + centres[k][0] * s, cy = oy + centres[k][1] * s;
        // These radii are larger than the biggest half sizes in kWhites (10.0 and 11.6), and the
        // fixed centres lie within about 1.5 pixels of every style's centres.
        const double rx = 11.0 * s, ry = 12.6 * s;
        cairo_save(cr);
        cairo_new_path(cr);
        Draw::Ellipse(cr, cx, cy, rx, ry);
        // The gradient spans the lid's own height, from lidGrey at the top to 75% of it at the
        // bottom.
        Draw::Linear(cr, 0, cy - ry, 0, cy + ry,
                     {{0, Draw::Grey(lidGrey)}, {0.7, Draw::Grey(lidGrey * 0.93)}, {1, Draw::Grey(lidGrey * 0.75)}});
        // fill_preserve keeps the ellipse for the outline stroke that follows.
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 1.2 * s);
        Draw::SetColor(cr, Draw::Grey(0.3), 0.8);
        cairo_stroke(cr);
        // Lash line along the lower edge, and three short lashes.
        cairo_new_path(cr);
        // The arc's radius is just under rx and its centre is 0.35·ry above the lid centre. It
        // runs from 0.18π to 0.82π, which in cairo's y-down space is the bottom of the circle.
        cairo_arc(cr, cx, cy - ry * 0.35, rx * 0.98, M_PI * 0.18, M_PI * 0.82);
        cairo_set_line_width(cr, 2.0 * s);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        Draw::SetColor(cr, Draw::Grey(0.12));
        cairo_stroke(cr);
        for (int l = 0; l < 3; ++l)
        {
            // t takes the values 0.35π, 0.5π and 0.65π. Each lash starts on the lash arc and
            // points outward along the same radius, the middle one straight down, and all three
            // are stroked together after the loop.
            const double t = M_PI * (0.35 + 0.15 * l);
            const double x0 = cx + std::cos(t) * rx * 0.98, y0 = cy - ry * 0.35 + std::sin(t) * rx * 0.98;
            cairo_move_to(cr, x0, y0);
            cairo_line_to(cr, x0 + std::cos(t) * 3.0 * s, y0 + std::sin(t) * 3.2 * s);
        }
        cairo_set_line_width(cr, 1.3 * s);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
}

void GloobFace::Angry(cairo_t* cr, double ox, double oy, double s)
{
    const double centres[2][2] = {{34, 62}, {53, 62}};
    for (int k = 0; k < 2; ++k)
    {
        const double cx = ox + centres[k][0] * s, cy = oy + centres[k][1] * s;
        const double side = k == 0 ? 1 : -1; // brows slope down towards the middle
        cairo_save(cr);
        cairo_new_path(cr);
        Draw::Ellipse(cr, cx, cy, 9.2 * s, 10.0 * s);
        cairo_path_t* eye = cairo_copy_path(cr);
        Draw::SetColor(cr, Draw::Grey(0.98));
        cairo_fill(cr);
        // Lid cut: everything above a slanted line is lid.
        cairo_append_path(cr, eye);
        cairo_clip(cr);
        cairo_new_path(cr);
        // With side 1 the cut runs from 8 pixels above the centre at the outer left to 1 pixel
        // below it at the inner right (3.5 ± 4.5), and side -1 swaps the ends. Closing the shape
        // 14 pixels up clears the ellipse's 10-pixel top, so everything above the line is filled.
        cairo_move_to(cr, cx - 12 * s, cy - (3.5 + 4.5 * side) * s);
        cairo_line_to(cr, cx + 12 * s, cy - (3.5 - 4.5 * side) * s);
        cairo_line_to(cr, cx + 12 * s, cy - 14 * s);
        cairo_line_to(cr, cx - 12 * s, cy - 14 * s);
        cairo_close_path(cr);
        Draw::SetColor(cr, Draw::Grey(0.45));
        cairo_fill(cr);
        // Pupil staring straight out, a little low.
        GloobFace::Pupil(cr, 2, cx - side * 1.5 * s, cy + 3.0 * s, s * 1.15);
        cairo_reset_clip(cr);
        cairo_append_path(cr, eye);
        cairo_set_line_width(cr, 1.4 * s);
        Draw::SetColor(cr, Draw::Grey(0.1));
        cairo_stroke(cr);
        // Heavy brow.
        cairo_new_path(cr);
        // For side 1 the brow ends lie 10 and 0 pixels above the centre, mirrored for side -1,
        // following the slope of the lid cut.
        cairo_move_to(cr, cx - 10 * s, cy - (5 + 5 * side) * s);
        cairo_line_to(cr, cx + 10 * s, cy - (5 - 5 * side) * s);
        cairo_set_line_width(cr, 3.6 * s);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        Draw::SetColor(cr, Draw::Grey(0.08));
        cairo_stroke(cr);
        cairo_path_destroy(eye);
        cairo_restore(cr);
    }
}

void GloobFace::Closed(cairo_t* cr, double cx, double cy, double d, double s, bool happy)
{
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int k = -1; k <= 1; k += 2)
    {
        const double ex = cx + k * d / 2;
        cairo_new_path(cr);
        if (happy)
            cairo_arc(cr, ex, cy + 4 * s, 7.5 * s, M_PI * 1.15, M_PI * 1.85);
        else
            cairo_arc_negative(cr, ex, cy - 4 * s, 7.5 * s, M_PI * 0.85, M_PI * 0.15);
        cairo_set_line_width(cr, 2.6 * s);
        Draw::SetColor(cr, Draw::Grey(0.08));
        cairo_stroke(cr);
        // Lashes on the outer side.
        const double ang = happy ? (k < 0 ? M_PI * 1.15 : M_PI * 1.85) : (k < 0 ? M_PI * 0.85 : M_PI * 0.15);
        const double oy = happy ? cy + 4 * s : cy - 4 * s;
        const double x0 = ex + std::cos(ang) * 7.5 * s, y0 = oy + std::sin(ang) * 7.5 * s;
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x0 + k * 3.2 * s, y0 + (happy ? -1.2 : 1.2) * s);
        cairo_set_line_width(cr, 1.6 * s);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// Offsets are in units of s around (cx, cy). The right eye sits 0.3 lower than the left, and each
// pupil sits 0.3 right and 0.5 down inside its white.
void GloobFace::MiniEyes(cairo_t* cr, double cx, double cy, double s)
{
    cairo_save(cr);
    const double pos[2][2] = {{-2.3, -0.1}, {2.3, 0.2}};
    for (const auto& p : pos)
    {
        cairo_new_path(cr);
        Draw::Ellipse(cr, cx + p[0] * s, cy + p[1] * s, 2.25 * s, 2.6 * s);
        Draw::SetColor(cr, Draw::Grey(1));
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 0.7 * s);
        Draw::SetColor(cr, Draw::Grey(0.1), 0.8);
        cairo_stroke(cr);
        cairo_new_path(cr);
        cairo_arc(cr, cx + p[0] * s + 0.3 * s, cy + p[1] * s + 0.5 * s, 1.2 * s, 0, 2 * M_PI);
        Draw::SetColor(cr, Draw::Grey(0.05));
        cairo_fill(cr);
    }
    cairo_restore(cr);
}
