// paint_trophies: paints the twenty-six trophies, their small copies for the
// trophy room and the new-trophy panel.
//
// Input:  the texture manifest (names, sizes, frame counts of the "trophies" kit).
// Output: one picture per trophy (cups, medals, plaques and statuettes in gold,
//         silver and bronze, each with an emblem of its feat), the trophy-room
//         strip with the same trophies smaller, and the award panel, as PNGs.
// Limits: the trophy list (order and emblems) is fixed here; the trophy-room
//         strip has one frame per trophy in the same order.

#include "Draw.h"
#include "FurBall.h"
#include "GloobFace.h"
#include "Lettering.h"
#include "TextureKit.h"

#include <cmath>
#include <functional>
#include <string>

namespace
{
struct Metal
{
    Rgb light, mid, dark;
};
// Each metal is used by MetalFill as a left-to-right gradient. Medal also uses the three tones for
// its lit inner disc, and Cup uses the dark tone for the inside of the rim.
const Metal kGold{Palette::goldLight, Palette::gold, Palette::goldDark};
const Metal kSilver{{0.98, 0.99, 1}, {0.76, 0.79, 0.87}, {0.42, 0.45, 0.56}};
const Metal kBronze{{1, 0.82, 0.62}, {0.82, 0.52, 0.28}, {0.48, 0.26, 0.1}};

// Sets a horizontal gradient as the source; it does not fill. Both y values are 0, so the bands
// run vertically whatever the shape's height. For a gold cup with cx 64 and w 62, the gradient
// runs from 33 to 95 and is brightest at 33 + 0.25 × 62 = 48.5, left of centre.
void MetalFill(cairo_t* cr, const Metal& m, double x0, double x1)
{
    Draw::Linear(cr, x0, 0, x1, 0, {{0, m.mid}, {0.25, m.light}, {0.55, m.mid}, {1, m.dark}});
}

// Strokes and so consumes the current path. Callers that also fill use cairo_fill_preserve first
// so that this stroke still has the path. It leaves the round join, the width and the ink source
// set on the context for later drawing.
void Outline(cairo_t* cr, double w = 2.2)
{
    cairo_set_line_width(cr, w);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Draw::SetColor(cr, Palette::ink);
    cairo_stroke(cr);
}

// A wooden plinth with a small gold plate, its top edge at y.
void Plinth(cairo_t* cr, double cx, double y, double w)
{
    // Three layers, drawn back to front: the 22-pixel body from y, a base strip 5 pixels wider on
    // each side from y+18 to y+26, and the gold plate over the body. With y = 96 the plinth ends
    // at 122, where Trophies puts the floor shadow.
    cairo_new_path(cr);
    Draw::RoundedRect(cr, cx - w / 2, y, w, 22, 4);
    Draw::Linear(cr, 0, y, 0, y + 22, {{0, {0.62, 0.36, 0.2}}, {1, {0.34, 0.17, 0.08}}});
    cairo_fill_preserve(cr);
    Outline(cr);
    cairo_new_path(cr);
    // The base overlaps the body's last 4 pixels, so it hides the body's lower rounded corners.
    Draw::RoundedRect(cr, cx - w / 2 - 5, y + 18, w + 10, 8, 3);
    Draw::Linear(cr, 0, y + 18, 0, y + 26, {{0, {0.5, 0.28, 0.14}}, {1, {0.28, 0.12, 0.05}}});
    cairo_fill_preserve(cr);
    Outline(cr);
    cairo_new_path(cr);
    Draw::RoundedRect(cr, cx - w * 0.28, y + 6, w * 0.56, 9, 2);
    MetalFill(cr, kGold, cx - w * 0.28, cx + w * 0.28);
    cairo_fill_preserve(cr);
    Outline(cr, 1.2);
}

// A cup: bowl from y to y + 52, handles, stem and foot on a plinth.
void Cup(cairo_t* cr, const Metal& m, double cx, double y, double w)
{
    // The plinth comes first so that everything above covers it. The foot ends at y+79, one pixel
    // below the plinth top at y+78, so no gap shows.
    Plinth(cr, cx, y + 78, w * 0.9);
    // Stem and foot.
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 6, y + 50);
    cairo_line_to(cr, cx + 6, y + 50);
    cairo_line_to(cr, cx + 8, y + 66);
    cairo_line_to(cr, cx + w * 0.3, y + 72);
    cairo_line_to(cr, cx + w * 0.3, y + 79);
    cairo_line_to(cr, cx - w * 0.3, y + 79);
    cairo_line_to(cr, cx - w * 0.3, y + 72);
    cairo_line_to(cr, cx - 8, y + 66);
    cairo_close_path(cr);
    MetalFill(cr, m, cx - w * 0.3, cx + w * 0.3);
    cairo_fill_preserve(cr);
    Outline(cr);
    // Handles.
    for (int side = -1; side <= 1; side += 2)
    {
        cairo_new_path(cr);
        // Each handle is a full ring centred at cx ± 0.48w. It is drawn before the bowl, so the
        // bowl covers the ring's inner half and only the outer loop shows.
        cairo_arc(cr, cx + side * w * 0.48, y + 18, 12, 0, 2 * M_PI);
        // A 9-wide ink stroke, then a 5-wide metal stroke on the same preserved path, leaves a
        // 2-pixel ink border on each side of the metal.
        cairo_set_line_width(cr, 9);
        Draw::SetColor(cr, Palette::ink);
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, 5);
        // One gradient spanning both handles (±0.6w), so the two sides shade like a single object
        // rather than being mirrored.
        MetalFill(cr, m, cx - w * 0.6, cx + w * 0.6);
        cairo_stroke(cr);
    }
    // Bowl.
    cairo_new_path(cr);
    cairo_move_to(cr, cx - w / 2, y);
    cairo_line_to(cr, cx + w / 2, y);
    // Flat top edge, then two curves meeting at (cx, y+52), giving a rounded bowl.
    cairo_curve_to(cr, cx + w / 2, y + 34, cx + w * 0.25, y + 52, cx, y + 52);
    cairo_curve_to(cr, cx - w * 0.25, y + 52, cx - w / 2, y + 34, cx - w / 2, y);
    cairo_close_path(cr);
    MetalFill(cr, m, cx - w / 2, cx + w / 2);
    cairo_fill_preserve(cr);
    Outline(cr, 2.5);
    cairo_new_path(cr);
    // The rim ellipse (half-height 5) in the dark tone reads as the cup's open top.
    Draw::Ellipse(cr, cx, y, w / 2, 5);
    Draw::SetColor(cr, m.dark);
    cairo_fill_preserve(cr);
    Outline(cr, 2);
    // Shine.
    cairo_new_path(cr);
    cairo_move_to(cr, cx - w * 0.34, y + 8);
    cairo_curve_to(cr, cx - w * 0.33, y + 24, cx - w * 0.22, y + 36, cx - w * 0.12, y + 42);
    cairo_set_line_width(cr, 4);
    // The round cap stays set on the context after Cup returns, and later strokes in the same
    // trophy inherit it.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    Draw::SetColor(cr, Draw::Grey(1), 0.6);
    cairo_stroke(cr);
}

// A medal on a ribbon; returns nothing, the disc is centred at (cx, cy).
void Medal(cairo_t* cr, const Metal& m, double cx, double cy, double r, Rgb ribbon)
{
    // side −1 and 1 draw mirrored ribbon strips from the top edge (y = 4) down to just inside the
    // disc. The disc is drawn afterwards and covers their lower ends.
    for (int side = -1; side <= 1; side += 2)
    {
        cairo_new_path(cr);
        cairo_move_to(cr, cx + side * 6, cy - r + 4);
        cairo_line_to(cr, cx + side * 30, 4);
        cairo_line_to(cr, cx + side * 12, 4);
        cairo_line_to(cr, cx - side * 10, cy - r + 4);
        cairo_close_path(cr);
        // The ribbon gradient is fixed to ±30 around cx, not to r. It is lighter in the middle,
        // blending 35% toward white.
        Draw::Linear(cr, cx - 30, 0, cx + 30, 0, {{0, ribbon}, {0.5, Draw::Mix(ribbon, Draw::Grey(1), 0.35)}, {1, ribbon}});
        cairo_fill_preserve(cr);
        Outline(cr, 2);
    }
    cairo_new_path(cr);
    // A star-edged outer rim slightly larger than r, and then an inner disc of radius r−6 laid
    // over it.
    Draw::Star(cr, cx, cy, 16, r + 4, r - 1, 0, 0.3);
    MetalFill(cr, m, cx - r, cx + r);
    cairo_fill_preserve(cr);
    Outline(cr, 2.2);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r - 6, 0, 2 * M_PI);
    // The radial focus is offset up and left by 0.3r, so the light tone sits at the upper left of
    // the disc.
    Draw::Radial(cr, cx - r * 0.3, cy - r * 0.3, 2, cx, cy, r, {{0, m.light}, {0.7, m.mid}, {1, m.dark}});
    cairo_fill_preserve(cr);
    Outline(cr, 1.6);
}

// A rounded plaque on a stand, face from (x, y) of size w x h.
void Plaque(cairo_t* cr, const Metal& m, double cx, double y, double w, double h)
{
    // The plinth top sits at y+h+6. The post from y+h−4 to y+h+8 bridges the face and the plinth.
    // With y 14 and h 72, the face ends at 86, the post spans 82–94 and the plinth spans 92–118.
    Plinth(cr, cx, y + h + 6, w * 0.7);
    cairo_new_path(cr);
    cairo_rectangle(cr, cx - 5, y + h - 4, 10, 12);
    MetalFill(cr, m, cx - 5, cx + 5);
    cairo_fill_preserve(cr);
    Outline(cr, 1.5);
    cairo_new_path(cr);
    Draw::RoundedRect(cr, cx - w / 2, y, w, h, 14);
    MetalFill(cr, m, cx - w / 2, cx + w / 2);
    cairo_fill_preserve(cr);
    Outline(cr, 2.5);
    cairo_new_path(cr);
    // An inner plum panel inset 7 pixels leaves a metal frame around a dark field for the emblem.
    Draw::RoundedRect(cr, cx - w / 2 + 7, y + 7, w - 14, h - 14, 9);
    Draw::Linear(cr, 0, y, 0, y + h, {{0, Palette::plum}, {1, Palette::plumDark}});
    cairo_fill_preserve(cr);
    Outline(cr, 1.6);
}

// The same light text style is used for every emblem. maxW is passed to Lettering::Draw as its
// width limit, as in the other Lettering calls.
void EmblemText(Canvas& c, const std::string& text, double cx, double cy, double size, double maxW)
{
    TextStyle s;
    s.top = Draw::Grey(1);
    s.bottom = {1, 0.92, 0.7};
    s.outlineWidth = 2.4;
    s.embolden = 0.9;
    s.shadow = 0.3;
    s.shadowOffset = 1.5;
    Lettering::Draw(c, text, cx, cy, size, maxW, s);
}

void Bomb(cairo_t* cr, double cx, double cy, double r)
{
    // The fuse comes first, so the body drawn later covers its base. The spark star sits at the
    // fuse's end, about 1.1r right and 1.5r up.
    cairo_new_path(cr);
    cairo_move_to(cr, cx + r * 0.5, cy - r * 0.8);
    cairo_curve_to(cr, cx + r * 0.8, cy - r * 1.3, cx + r * 1.2, cy - r * 1.1, cx + r * 1.1, cy - r * 1.5);
    cairo_set_line_width(cr, 2.5);
    Draw::SetColor(cr, {0.5, 0.35, 0.2});
    cairo_stroke(cr);
    cairo_new_path(cr);
    Draw::Star(cr, cx + r * 1.1, cy - r * 1.55, 6, r * 0.45, r * 0.18);
    Draw::SetColor(cr, {1, 0.85, 0.2});
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    // The highlight focus is offset up-left by 0.35r, the same lighting as the medal discs.
    Draw::Radial(cr, cx - r * 0.35, cy - r * 0.35, 1, cx, cy, r, {{0, {0.5, 0.5, 0.6}}, {1, {0.08, 0.08, 0.12}}});
    cairo_fill_preserve(cr);
    Outline(cr, 2);
    // Cheeky eyes.
    GloobFace::MiniEyes(cr, cx, cy + r * 0.15, r / 7.5);
}

void Gloob(Canvas& c, double cx, double cy, double r, int colour, uint64_t seed)
{
    // Each call site passes a fixed seed (300+k, 307, 308), so a trophy and its strip copy are
    // built from the same seed. colour indexes both Palette::base and Palette::highlight.
    const FurBall ball(seed, r, r * 0.3);
    ball.PaintTinted(c, cx, cy, FurPose{}, Palette::base[colour], Palette::highlight[colour]);
    // Eye placement scales with r against a radius of 28. For r = 10, s ≈ 0.357, and the eyes are
    // placed about 15 pixels left of and 15.7 pixels above the centre.
    const double s = r / 28.0;
    GloobFace::Eyes(c.Cr(), 0, 0, 90, 0.5, cx - 42 * s, cy - 44 * s, s);
}

// Paints trophy n (1..26) into a 128 x 128 space at the current transform.
void Trophy(Canvas& c, int n)
{
    cairo_t* cr = c.Cr();
    // Every shape is placed around x = 64, the middle of the 128-wide space. Any n outside 1..25,
    // including 26, takes the default case.
    const double cx = 64;
    switch (n)
    {
    case 1: Cup(cr, kGold, cx, 14, 62); EmblemText(c, "7", cx, 36, 30, 40); break;
    case 2: Cup(cr, kGold, cx, 14, 66); EmblemText(c, "8+", cx, 36, 26, 46); break;
    case 3:
        Plaque(cr, kSilver, cx, 14, 100, 72);
        // Four gloobs at x 28, 52, 76 and 100, inside the plaque face, which spans 14 to 114.
        for (int k = 0; k < 4; ++k)
            Gloob(c, 28 + k * 24, 50, 10, 5, 300 + k);
        EmblemText(c, "BINGO", cx, 29, 13, 80);
        break;
    case 4: Medal(cr, kBronze, cx, 74, 36, {0.2, 0.5, 0.9}); EmblemText(c, "10K", cx, 74, 22, 50); break;
    case 5: Medal(cr, kSilver, cx, 74, 36, {0.85, 0.2, 0.3}); EmblemText(c, "100K", cx, 74, 18, 52); break;
    case 6:
        Medal(cr, kGold, cx, 80, 36, {0.55, 0.2, 0.8});
        EmblemText(c, "1M", cx, 82, 26, 50);
        // A crown shape above the medal disc, filled with gold metal.
        cairo_new_path(cr);
        cairo_move_to(cr, cx - 16, 44);
        cairo_line_to(cr, cx - 21, 22);
        cairo_line_to(cr, cx - 8, 33);
        cairo_line_to(cr, cx, 18);
        cairo_line_to(cr, cx + 8, 33);
        cairo_line_to(cr, cx + 21, 22);
        cairo_line_to(cr, cx + 16, 44);
        cairo_close_path(cr);
        MetalFill(cr, kGold, cx - 22, cx + 22);
        cairo_fill_preserve(cr);
        Outline(cr, 1.8);
        break;
    case 7:
        Plinth(cr, cx, 96, 84);
        Gloob(c, cx, 58, 36, 7, 307);
        break;
    case 8:
    {
        Plinth(cr, cx, 96, 84);
        cairo_new_path(cr);
        Draw::Star(cr, cx, 56, 12, 54, 30, 0, 0.1);
        Draw::Radial(cr, cx, 56, 0, cx, 56, 54, {{0, {1, 1, 0.7}}, {1, {1, 0.5, 0.1}}});
        cairo_fill_preserve(cr);
        Outline(cr, 2);
        Gloob(c, cx, 58, 30, 0, 308);
        break;
    }
    case 9:
    {
        Cup(cr, kSilver, cx, 14, 64);
        // Three orbit ellipses at 0, 60 and 120 degrees around (64, 36). save and restore keep
        // each rotation from leaking into the next ellipse or the nucleus.
        for (int k = 0; k < 3; ++k)
        {
            cairo_save(cr);
            cairo_translate(cr, cx, 36);
            cairo_rotate(cr, k * M_PI / 3);
            cairo_new_path(cr);
            Draw::Ellipse(cr, 0, 0, 19, 7);
            cairo_set_line_width(cr, 2.2);
            Draw::SetColor(cr, {0.2, 0.5, 1});
            cairo_stroke(cr);
            cairo_restore(cr);
        }
        cairo_new_path(cr);
        cairo_arc(cr, cx, 36, 5, 0, 2 * M_PI);
        Draw::SetColor(cr, {1, 0.3, 0.3});
        cairo_fill_preserve(cr);
        Outline(cr, 1.4);
        break;
    }
    case 10:
        Plinth(cr, cx, 96, 80);
        Bomb(cr, cx - 4, 64, 28);
        break;
    case 11:
    case 15:
    {
        Medal(cr, n == 11 ? kSilver : kGold, cx, 76, 36, n == 11 ? Rgb{0.2, 0.7, 0.4} : Rgb{0.9, 0.3, 0.1});
        cairo_new_path(cr);
        // 11 and 15 share the medal and the final fill and outline. Only the emblem path and its
        // gradient differ: a zigzag bolt for 11 and a flame for 15.
        if (n == 11)
        {
            cairo_move_to(cr, cx + 6, 52);
            cairo_line_to(cr, cx - 12, 80);
            cairo_line_to(cr, cx - 1, 80);
            cairo_line_to(cr, cx - 7, 100);
            cairo_line_to(cr, cx + 13, 70);
            cairo_line_to(cr, cx + 2, 70);
            cairo_close_path(cr);
            Draw::Linear(cr, 0, 52, 0, 100, {{0, {1, 1, 0.6}}, {1, {1, 0.7, 0.1}}});
        }
        else
        {
            cairo_move_to(cr, cx, 98);
            cairo_curve_to(cr, cx - 20, 96, cx - 20, 76, cx - 10, 66);
            cairo_curve_to(cr, cx - 8, 74, cx - 4, 76, cx - 3, 72);
            cairo_curve_to(cr, cx - 6, 62, cx + 2, 54, cx + 6, 50);
            cairo_curve_to(cr, cx + 6, 62, cx + 20, 70, cx + 16, 86);
            cairo_curve_to(cr, cx + 14, 94, cx + 8, 98, cx, 98);
            cairo_close_path(cr);
            Draw::Linear(cr, 0, 50, 0, 98, {{0, {1, 0.9, 0.3}}, {1, {1, 0.25, 0.05}}});
        }
        cairo_fill_preserve(cr);
        Outline(cr, 1.8);
        break;
    }
    case 12:
        Plinth(cr, cx, 96, 80);
        cairo_new_path(cr);
        // The post runs from 80 to the plinth top at 96 and holds up the star.
        cairo_rectangle(cr, cx - 4, 80, 8, 16);
        MetalFill(cr, kGold, cx - 4, cx + 4);
        cairo_fill_preserve(cr);
        Outline(cr, 1.5);
        Draw::BevelStar(cr, cx, 50, 42, 19, Palette::goldLight, Palette::goldDark, Palette::ink, 2.5);
        EmblemText(c, "10", cx, 52, 20, 34);
        break;
    case 13:
    {
        Cup(cr, kGold, cx, 14, 64);
        cairo_new_path(cr);
        cairo_arc(cr, cx, 36, 13, 0, 2 * M_PI);
        Draw::SetColor(cr, Draw::Grey(1));
        cairo_fill_preserve(cr);
        Outline(cr, 2);
        // The two hands form a new path after the face's path was consumed by Outline. The second
        // Outline strokes only the hands.
        cairo_move_to(cr, cx, 36);
        cairo_line_to(cr, cx, 27);
        cairo_move_to(cr, cx, 36);
        cairo_line_to(cr, cx + 7, 39);
        Outline(cr, 2);
        break;
    }
    case 14:
    {
        Plaque(cr, kSilver, cx, 14, 92, 72);
        // An open padlock.
        cairo_new_path(cr);
        // The upper half-circle shackle is centred 7 pixels right of the body's centre (cx−1). Its
        // right leg lands beyond the body's right edge at cx+14, which gives the open look.
        cairo_arc(cr, cx + 6, 40, 10, M_PI, 2 * M_PI);
        cairo_set_line_width(cr, 5);
        Draw::SetColor(cr, Draw::Grey(0.9));
        cairo_stroke(cr);
        cairo_new_path(cr);
        Draw::RoundedRect(cr, cx - 16, 44, 30, 24, 5);
        MetalFill(cr, kGold, cx - 16, cx + 14);
        cairo_fill_preserve(cr);
        Outline(cr, 1.8);
        cairo_new_path(cr);
        cairo_arc(cr, cx - 1, 54, 3, 0, 2 * M_PI);
        Draw::SetColor(cr, Palette::ink);
        cairo_fill(cr);
        break;
    }
    case 16:
    case 17:
        Cup(cr, n == 16 ? kSilver : kGold, cx, 14, 64);
        EmblemText(c, n == 16 ? "x3" : "x4", cx, 35, 24, 44);
        break;
    case 18:
    case 19:
    {
        Plaque(cr, n == 18 ? kSilver : kGold, cx, 14, 104, 72);
        // Bombs are spaced 22 apart and centred on cx: x = cx − (count−1)·11 + 22k. This gives 42,
        // 64, 86 for three bombs and 31, 53, 75, 97 for four.
        const int count = n == 18 ? 3 : 4;
        for (int k = 0; k < count; ++k)
            Bomb(cr, cx - (count - 1) * 11 + k * 22, 60, 9);
        break;
    }
    case 20:
    {
        Plinth(cr, cx, 96, 80);
        cairo_new_path(cr);
        cairo_move_to(cr, cx - 30, 44);
        cairo_line_to(cr, cx - 18, 28);
        cairo_line_to(cr, cx + 18, 28);
        cairo_line_to(cr, cx + 30, 44);
        cairo_line_to(cr, cx, 90);
        cairo_close_path(cr);
        Draw::Linear(cr, cx - 30, 28, cx + 30, 90, {{0, {0.9, 1, 1}}, {0.5, {0.5, 0.85, 1}}, {1, {0.25, 0.45, 0.9}}});
        cairo_fill_preserve(cr);
        Outline(cr, 2.2);
        // Thin facet lines are drawn over the filled gem without closing the path, at 60% ink.
        cairo_new_path(cr);
        cairo_move_to(cr, cx - 30, 44);
        cairo_line_to(cr, cx + 30, 44);
        cairo_move_to(cr, cx - 18, 28);
        cairo_line_to(cr, cx - 8, 44);
        cairo_line_to(cr, cx, 90);
        cairo_line_to(cr, cx + 8, 44);
        cairo_line_to(cr, cx + 18, 28);
        cairo_set_line_width(cr, 1.2);
        Draw::SetColor(cr, Palette::ink, 0.6);
        cairo_stroke(cr);
        break;
    }
    case 21:
    {
        Plinth(cr, cx, 96, 80);
        cairo_new_path(cr);
        cairo_move_to(cr, cx - 26, 40);
        cairo_line_to(cr, cx - 6, 40);
        // The two arcs add round knobs on the top and right edges, so the outline reads as a
        // puzzle piece.
        cairo_arc(cr, cx, 34, 8, M_PI * 0.75, M_PI * 2.25);
        cairo_line_to(cr, cx + 26, 40);
        cairo_line_to(cr, cx + 26, 58);
        cairo_arc(cr, cx + 32, 64, 8, M_PI * 1.25, M_PI * 2.75);
        cairo_line_to(cr, cx + 26, 92);
        cairo_line_to(cr, cx - 26, 92);
        cairo_close_path(cr);
        Draw::Linear(cr, cx - 26, 30, cx + 26, 92, {{0, {0.85, 0.6, 1}}, {1, {0.45, 0.15, 0.75}}});
        cairo_fill_preserve(cr);
        Outline(cr, 2.2);
        break;
    }
    case 22:
    {
        Plinth(cr, cx, 96, 80);
        cairo_new_path(cr);
        cairo_move_to(cr, cx - 20, 96);
        cairo_line_to(cr, cx - 14, 82);
        cairo_line_to(cr, cx + 14, 82);
        cairo_line_to(cr, cx + 20, 96);
        cairo_close_path(cr);
        MetalFill(cr, kGold, cx - 20, cx + 20);
        cairo_fill_preserve(cr);
        Outline(cr, 1.8);
        cairo_new_path(cr);
        // A crystal ball on a gold stand. The stand is drawn first, so the ball covers the stand's
        // top.
        cairo_arc(cr, cx, 54, 30, 0, 2 * M_PI);
        Draw::Radial(cr, cx - 10, 44, 2, cx, 54, 30, {{0, {1, 0.9, 1}}, {0.5, {0.7, 0.5, 1}}, {1, {0.3, 0.15, 0.6}}});
        cairo_fill_preserve(cr);
        Outline(cr, 2.2);
        cairo_new_path(cr);
        Draw::Star(cr, cx + 6, 58, 4, 9, 2);
        Draw::SetColor(cr, Draw::Grey(1), 0.9);
        cairo_fill(cr);
        break;
    }
    case 23: Medal(cr, kGold, cx, 76, 38, {0.45, 0.2, 0.7}); EmblemText(c, "20", cx, 77, 28, 50); break;
    case 24:
    {
        Plinth(cr, cx, 96, 84);
        cairo_new_path(cr);
        Draw::Ellipse(cr, cx, 86, 40, 11);
        Draw::Linear(cr, 0, 75, 0, 97, {{0, {0.95, 0.3, 0.45}}, {1, {0.6, 0.08, 0.2}}});
        cairo_fill_preserve(cr);
        Outline(cr, 2);
        cairo_new_path(cr);
        cairo_move_to(cr, cx - 30, 80);
        cairo_line_to(cr, cx - 34, 44);
        cairo_line_to(cr, cx - 15, 60);
        cairo_line_to(cr, cx, 36);
        cairo_line_to(cr, cx + 15, 60);
        cairo_line_to(cr, cx + 34, 44);
        cairo_line_to(cr, cx + 30, 80);
        cairo_close_path(cr);
        MetalFill(cr, kGold, cx - 34, cx + 34);
        cairo_fill_preserve(cr);
        Outline(cr, 2.2);
        // Three jewels along the crown band at cx−16, cx and cx+16. The middle one is red and the
        // outer ones are blue.
        for (int k = -1; k <= 1; ++k)
        {
            cairo_new_path(cr);
            cairo_arc(cr, cx + k * 16, 72, 4, 0, 2 * M_PI);
            Draw::SetColor(cr, k == 0 ? Rgb{0.9, 0.1, 0.3} : Rgb{0.2, 0.5, 1});
            cairo_fill_preserve(cr);
            Outline(cr, 1.2);
        }
        break;
    }
    case 25:
    {
        Cup(cr, kGold, cx, 12, 74);
        // The middle star is larger and raised 4 pixels above its neighbours.
        for (int k = 0; k < 3; ++k)
            Draw::BevelStar(cr, cx - 16 + k * 16, 33 - (k == 1 ? 4 : 0), k == 1 ? 11 : 8, k == 1 ? 5 : 3.6, {1, 1, 1},
                            {1, 0.85, 0.3}, Palette::ink, 1.2);
        // Rainbow ribbon across the foot.
        for (int k = 0; k < 6; ++k)
        {
            cairo_new_path(cr);
            cairo_rectangle(cr, cx - 30, 66 + k * 2, 60, 2);
            Draw::SetColor(cr, Draw::Hsv(k / 6.0, 0.8, 1));
            cairo_fill(cr);
        }
        break;
    }
    default:
    {
        // Brainiac: a glowing bulb on a plinth.
        Plinth(cr, cx, 96, 80);
        cairo_new_path(cr);
        // A soft halo is filled first. The bulb arc from 0.78π to 2.22π leaves its opening at the
        // bottom, where lines run down to the base at y 80.
        cairo_arc(cr, cx, 46, 40, 0, 2 * M_PI);
        Draw::Radial(cr, cx, 46, 0, cx, 46, 40, {{0, {1, 1, 0.7}, 0.8}, {1, {1, 1, 0.7}, 0}});
        cairo_fill(cr);
        cairo_new_path(cr);
        cairo_arc(cr, cx, 46, 24, M_PI * 0.78, M_PI * 2.22);
        cairo_line_to(cr, cx + 10, 80);
        cairo_line_to(cr, cx - 10, 80);
        cairo_close_path(cr);
        Draw::Radial(cr, cx - 8, 38, 2, cx, 46, 26, {{0, {1, 1, 0.9}}, {1, {1, 0.85, 0.3}}});
        cairo_fill_preserve(cr);
        Outline(cr, 2.2);
        cairo_new_path(cr);
        // The silver base spans 80–94, just above the plinth top at 96.
        Draw::RoundedRect(cr, cx - 11, 80, 22, 14, 3);
        MetalFill(cr, kSilver, cx - 11, cx + 11);
        cairo_fill_preserve(cr);
        Outline(cr, 1.8);
        break;
    }
    }
}

void Trophies(TextureKit& kit)
{
    // Writes t01 … t26. The %02d keeps names two digits wide.
    for (int n = 1; n <= 26; ++n)
    {
        char name[64];
        std::snprintf(name, sizeof name, "Textures\\trophies\\t%02d", n);
        auto c = kit.Begin(name);
        // The floor shadow at y 122 is drawn before the trophy, so it lies under the plinth bottom
        // at 122.
        Draw::Shadow(*c, [](cairo_t* k) { Draw::Ellipse(k, 64, 122, 46, 5); }, 0, 0, 3, Palette::ink, 0.45);
        Trophy(*c, n);
        kit.Save(name, *c);
    }
    const ManifestEntry& e = kit.Entry("Textures\\trophies\\trophy-strip");
    auto strip = kit.Begin("Textures\\trophies\\trophy-strip");
    // The strip's frame count comes from the manifest. Frame n holds trophy n, in the same order
    // as the large pictures.
    for (int n = 1; n <= e.frames; ++n)
    {
        Canvas frame(e.FrameWidth(), e.height);
        // Only the height sets the scale. A 64-high frame gives s = 0.5 and draws the whole 128
        // space at half size. The drawing is centred horizontally only when the frame width equals
        // its height.
        const double s = e.height / 128.0;
        cairo_scale(frame.Cr(), s, s);
        Trophy(frame, n);
        // Frame n is stamped at x = (n−1) × FrameWidth, so trophy 1 sits at the strip's left edge.
        strip->Stamp(frame, (n - 1) * e.FrameWidth(), 0);
    }
    kit.Save("Textures\\trophies\\trophy-strip", *strip);
}

void NewTrophyPanel(TextureKit& kit)
{
    auto c = kit.Begin("Textures\\trophies\\newtrophy");
    cairo_t* cr = c->Cr();
    Draw::PanelStyle style;
    style.trimInset = 9;
    // The panel spans 8 to 352 horizontally, so its centre is x 180. The title, the well, the
    // spotlight and the pedestal are all centred there.
    Draw::RoundPanel(*c, 8, 8, 344, 424, 36, style);
    TextStyle title;
    title.top = Palette::goldLight;
    title.bottom = {1, 0.6, 0.1};
    title.outlineWidth = 3.2;
    title.embolden = 1.1;
    title.sticker = 2.4;
    title.stickerColor = Palette::cream;
    title.bounce = 4;
    // The title style is written out here rather than reusing EmblemText, with a cream sticker
    // edge and bounce.
    Lettering::Draw(*c, kit.Say("NEW TROPHY!"), 180, 52, 38, 300, title);
    // Space for the trophy's title and description.
    Draw::Well(cr, 34, 88, 292, 112, 16, 0.55);
    // Spotlight and pedestal where the trophy lands.
    cairo_new_path(cr);
    Draw::Ellipse(cr, 180, 320, 130, 100);
    // The radial focus at y 300 sits above the ellipse centre at 320, so the spotlight is
    // brightest toward the top.
    Draw::Radial(cr, 180, 300, 10, 180, 320, 130, {{0, {1, 0.95, 0.75}, 0.45}, {1, {1, 0.95, 0.75}, 0}});
    cairo_fill(cr);
    cairo_new_path(cr);
    Draw::Ellipse(cr, 180, 392, 96, 18);
    Draw::Linear(cr, 0, 374, 0, 410, {{0, Palette::plumLight}, {1, Palette::plumDark}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2.5);
    Draw::SetColor(cr, Palette::ink);
    cairo_stroke(cr);
    cairo_new_path(cr);
    // The gold top is 4 pixels higher and narrower than the plum base, so a plum rim shows around
    // and below it.
    Draw::Ellipse(cr, 180, 388, 80, 12);
    Draw::Linear(cr, 100, 0, 260, 0, {{0, Palette::gold}, {0.3, Palette::goldLight}, {1, Palette::goldDark}});
    cairo_fill(cr);
    kit.Save("Textures\\trophies\\newtrophy", *c);
}
} // namespace

int main(int argc, char** argv)
{
    // If the kit reports a failure, nothing is painted and the exit code is 1. Otherwise Finish's
    // result becomes the exit code.
    TextureKit kit("trophies", argc, argv);
    if (!kit.Ok())
        return 1;
    Trophies(kit);
    NewTrophyPanel(kit);
    return kit.Finish();
}
