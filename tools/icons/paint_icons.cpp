// Paints the game's icon: a teal gloob looking up at the player, the one that
// sits beside the game's logo, at every size of the hicolor icon theme and as a
// scalable drawing.
//
//   paint_icons HICOLOR_DIR ID
//
// Writes HICOLOR_DIR/NxN/apps/ID.png for N = 16, 22, 24, 32, 48, 64, 128, 256
// and 512, and HICOLOR_DIR/scalable/apps/ID.svg. From 48 pixels up the gloob
// wears the game's own fur. Below that, hundreds of fine strands blur into a
// smudge, so a plain drawing takes over: a round body with a few big tufts, a
// dark rim that holds it against any panel colour, and eyes whose whites and
// pupils sit on whole pixels. The same plain drawing, with smooth coordinates,
// is the SVG. Exits non-zero when a file cannot be written.
#include "Canvas.h"
#include "Draw.h"
#include "FurBall.h"
#include "GloobFace.h"
#include "Palette.h"

#include <cairo-svg.h>
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

namespace
{
const Rgb kBody = Palette::base[7];    // teal
const Rgb kShine = Palette::highlight[7];
const Rgb kRim{0.03, 0.20, 0.27};      // deep teal-black outline
const Rgb kPupil{0.05, 0.04, 0.08};

// Geometry of the plain drawing, in pixels of its own size.
struct PlainLook
{
    double size;
    double cx, cy, radius; // body
    int tufts;             // fur tufts around the body
    double tuft;           // how far a tuft reaches beyond the body
    double rim;            // outline width
    double eyeLeft, eyeRight, eyeY; // eye centres
    double eyeRx, eyeRy;   // half sizes of an eye white
    double pupilDx, pupilDy, pupilR;
    bool glints;           // white sparkles in the pupils and a shine on the fur
};

// Hand-placed for the small sizes: at 16, 22 and 24 pixels the eye whites and
// the pupils span whole pixels, so nothing turns into grey mush.
PlainLook Look(int size)
{
    switch (size)
    {
    case 16: return {16, 8, 8.2, 5.9, 15, 1.5, 1.0, 5.5, 10.5, 10.0, 2.5, 3.0, 0.5, 1.0, 1.0, false};
    case 22: return {22, 11, 11.3, 8.2, 17, 2.1, 1.1, 8.0, 14.0, 13.5, 3.0, 3.5, 0.5, 1.0, 1.5, true};
    case 24: return {24, 12, 12.3, 9.0, 17, 2.3, 1.2, 8.5, 15.5, 14.5, 3.5, 4.0, 0.5, 1.0, 1.5, true};
    default: break;
    }
    // Proportional (32 and the SVG): the 24-pixel drawing, scaled.
    const double k = size / 24.0;
    return {double(size), 12 * k,   12.3 * k, 9.0 * k, 23,      2.3 * k, 0.8 * k, 8.5 * k, 15.5 * k,
            14.5 * k,     3.5 * k,  4.0 * k,  0.5 * k, 1.0 * k, 1.5 * k, true};
}

// The body with its tufts: a circle and, around it, pointed tufts of uneven
// length and lean, so the edge looks furry rather than toothed.
void BodyPath(cairo_t* cr, const PlainLook& g)
{
    static constexpr double kLength[7] = {1.0, 0.55, 0.85, 0.7, 0.95, 0.5, 0.8};
    static constexpr double kLean[5] = {0.10, -0.12, 0.04, 0.16, -0.06};
    cairo_new_sub_path(cr);
    cairo_arc(cr, g.cx, g.cy, g.radius, 0, 2 * M_PI);
    for (int i = 0; i < g.tufts; ++i)
    {
        const double a = -M_PI / 2 + 2 * M_PI * (i + 0.5) / g.tufts;
        const double half = M_PI / g.tufts * 1.1;
        const double inner = g.radius * 0.85;
        const double tip = g.radius + g.tuft * kLength[i % 7];
        const double lean = kLean[i % 5];
        cairo_move_to(cr, g.cx + inner * std::cos(a - half), g.cy + inner * std::sin(a - half));
        cairo_line_to(cr, g.cx + tip * std::cos(a + lean), g.cy + tip * std::sin(a + lean));
        cairo_line_to(cr, g.cx + inner * std::cos(a + half), g.cy + inner * std::sin(a + half));
        cairo_close_path(cr);
    }
}

void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

// The plain gloob on any cairo surface, in the look's own pixel coordinates.
void PaintPlain(cairo_t* cr, const PlainLook& g)
{
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // The rim: the silhouette filled and stroked in the dark colour; the body
    // then covers all but the outer edge, so no line runs between the tufts.
    cairo_new_path(cr);
    BodyPath(cr, g);
    Draw::SetColor(cr, kRim);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 2 * g.rim);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    cairo_new_path(cr);
    BodyPath(cr, g);
    const double r = g.radius + g.tuft;
    Draw::Radial(cr, g.cx - 0.35 * r, g.cy - 0.45 * r, 0, g.cx, g.cy, r,
                 {{0, kShine}, {0.55, Draw::Mix(kShine, kBody, 0.6)}, {1, Draw::Mix(kBody, kRim, 0.35)}});
    cairo_fill(cr);
    if (g.glints)
    {
        // The light from the top left catches the fur.
        cairo_new_path(cr);
        Ellipse(cr, g.cx - 0.38 * g.radius, g.cy - 0.48 * g.radius, 0.36 * g.radius, 0.22 * g.radius);
        Draw::Radial(cr, g.cx - 0.38 * g.radius, g.cy - 0.48 * g.radius, 0, g.cx - 0.38 * g.radius,
                     g.cy - 0.48 * g.radius, 0.36 * g.radius, {{0, Draw::Grey(1), 0.75}, {1, Draw::Grey(1), 0}});
        cairo_fill(cr);
    }
    // Eyes: two touching whites inside one dark edge, pupils looking up at the player.
    const double eyeLine = g.size <= 16 ? 1.0 : std::max(0.8, g.rim * 0.8);
    for (double ex : {g.eyeLeft, g.eyeRight})
    {
        cairo_new_path(cr);
        Ellipse(cr, ex, g.eyeY, g.eyeRx + eyeLine, g.eyeRy + eyeLine);
        Draw::SetColor(cr, kRim);
        cairo_fill(cr);
    }
    for (double ex : {g.eyeLeft, g.eyeRight})
    {
        cairo_new_path(cr);
        Ellipse(cr, ex, g.eyeY, g.eyeRx, g.eyeRy);
        if (g.size <= 16)
            Draw::SetColor(cr, Draw::Grey(1));
        else
            Draw::Radial(cr, ex - 0.3 * g.eyeRx, g.eyeY - 0.35 * g.eyeRy, 0, ex, g.eyeY, g.eyeRy * 1.1,
                         {{0, Draw::Grey(1)}, {0.7, Draw::Grey(0.97)}, {1, Draw::Grey(0.8)}});
        cairo_fill(cr);
    }
    for (double ex : {g.eyeLeft, g.eyeRight})
    {
        const double px = ex + g.pupilDx, py = g.eyeY - g.pupilDy;
        cairo_new_path(cr);
        if (g.size <= 24)
            cairo_rectangle(cr, px - g.pupilR, py - g.pupilR, 2 * g.pupilR, 2 * g.pupilR);
        else
            cairo_arc(cr, px, py, g.pupilR, 0, 2 * M_PI);
        Draw::SetColor(cr, kPupil);
        cairo_fill(cr);
        if (g.glints && g.size > 24)
        {
            cairo_new_path(cr);
            cairo_arc(cr, px - 0.4 * g.pupilR, py - 0.4 * g.pupilR, 0.35 * g.pupilR, 0, 2 * M_PI);
            Draw::SetColor(cr, Draw::Grey(1));
            cairo_fill(cr);
        }
    }
}

// The furry gloob of the game, for the large sizes.
void PaintFurry(Canvas& canvas)
{
    const double size = canvas.Width();
    const double r = size * 0.325;
    const double cx = size / 2, cy = size * 0.5;
    // A soft shadow on the ground under the gloob.
    Draw::Shadow(
        canvas, [&](cairo_t* cr) { Draw::Ellipse(cr, cx, cy + r * 1.16, r * 0.95, r * 0.2); }, 0, 0,
        std::max(1, int(size / 64)), Palette::ink, 0.45);
    const FurBall ball(7007, r, r * 0.33);
    ball.PaintTinted(canvas, cx, cy, FurPose{}, kBody, kShine);
    // The eye layer belongs to a 28-pixel gloob; the icon's eyes are a little
    // larger than in play, so that they read at a glance.
    const double s = r / 28.0 * 1.12;
    GloobFace::Eyes(canvas.Cr(), 0, 0, 270, 0.7, cx - 43.5 * s, cy - 52 * s, s);
}

bool WriteSvg(const std::string& path)
{
    const PlainLook g = Look(128);
    cairo_surface_t* surface = cairo_svg_surface_create(path.c_str(), 128, 128);
    cairo_svg_surface_restrict_to_version(surface, CAIRO_SVG_VERSION_1_1);
    cairo_t* cr = cairo_create(surface);
    PaintPlain(cr, g);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: paint_icons HICOLOR_DIR ID\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    const std::string id = argv[2];
    bool ok = true;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512})
    {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path folder = root / name / "apps";
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        Canvas canvas(size, size);
        if (size >= 48)
            PaintFurry(canvas);
        else
            PaintPlain(canvas.Cr(), Look(size));
        if (!canvas.SavePng((folder / (id + ".png")).string()))
        {
            std::fprintf(stderr, "paint_icons: cannot write %s\n", (folder / (id + ".png")).c_str());
            ok = false;
        }
    }
    const std::filesystem::path scalable = root / "scalable" / "apps";
    std::error_code error;
    std::filesystem::create_directories(scalable, error);
    if (!WriteSvg((scalable / (id + ".svg")).string()))
    {
        std::fprintf(stderr, "paint_icons: cannot write %s\n", (scalable / (id + ".svg")).c_str());
        ok = false;
    }
    return ok ? 0 : 1;
}
