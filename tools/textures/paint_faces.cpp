// paint_faces: paints the eyes and faces of the gloobs, their glasses, the
// colour-blind symbols and the cursors.
//
// Input:  the texture manifest (names, sizes, frame counts of the "faces" kit).
// Output: eye whites (4 styles), pupils (6 styles), lids, glaring, wincing and
//         relieved eyes, cheeks, mini eyes, colour-blind symbols (large and
//         small), twelve pairs of glasses, the sad gloob's tears and lids, the
//         tutorial cursor strip and the custom cursor strip, as PNG files.
// Limits: eye centres follow the fixed eye-style table of GloobFace; the
//         custom cursors are drawn with hard edges because the game draws
//         them as opaque spans.

#include "Draw.h"
#include "GloobFace.h"
#include "TextureKit.h"

#include <cmath>
#include <string>

namespace
{
void Eyes(TextureKit& kit)
{
    // Eyes, pupils, angry eyes, lids and mini eyes each come from one GloobFace call per frame.
    // Only the eye-white and pupil painters pass the callback's integer on, so only those two
    // strips can differ from frame to frame. The others ignore it and repeat one drawing in every
    // frame.
    kit.PaintFrames("Textures\\eyes", [](cairo_t* cr, int f, double, double) { GloobFace::Whites(cr, f, 0, 0); });
    kit.PaintFrames("Textures\\pupils", [](cairo_t* cr, int f, double fw, double fh) {
        // Pupils are placed at the middle of each frame, while the other eye strips are drawn at
        // fixed coordinates from the frame's top-left corner.
        GloobFace::Pupil(cr, f, fw / 2, fh / 2);
    });
    kit.PaintFrames("Textures\\angryeyes", [](cairo_t* cr, int, double, double) { GloobFace::Angry(cr, 0, 0); });
    kit.PaintFrames("Textures\\sleepyeyes", [](cairo_t* cr, int, double, double) { GloobFace::Lids(cr, 0, 0); });
    kit.PaintFrames("Textures\\MiniEyes", [](cairo_t* cr, int, double, double) { GloobFace::MiniEyes(cr, 9, 11); });
}

void Wince(TextureKit& kit)
{
    kit.PaintFrames("Textures\\wince", [](cairo_t* cr, int, double, double) {
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // k = -1 and k = 1 draw the left and right eyes. For k = -1, cx = 10.5 and the tip is at
        // 15; for k = 1, cx = 29.5 and the tip is at 25. Each chevron therefore points inward,
        // toward the middle of the face.
        for (int k = -1; k <= 1; k += 2)
        {
            const double cx = 20 + k * 9.5, tip = cx - k * 4.5;
            cairo_new_path(cr);
            // Each stroke starts 5 px further out than cx at the top, bends in to the tip, and
            // ends 5 px out again at the bottom.
            cairo_move_to(cr, cx + k * 5, 4);
            cairo_curve_to(cr, cx, 7, tip, 9, tip, 10);
            cairo_curve_to(cr, tip, 11, cx, 13, cx + k * 5, 16);
            // The same path is stroked twice. The first pass is wide (4.6) in translucent white,
            // and stroke_preserve keeps the path for the narrower near-black pass (2.6). This
            // leaves a 1 px light halo on each side of the dark line.
            cairo_set_line_width(cr, 4.6);
            Draw::SetColor(cr, Draw::Grey(1), 0.85);
            cairo_stroke_preserve(cr);
            cairo_set_line_width(cr, 2.6);
            Draw::SetColor(cr, Draw::Grey(0.06));
            cairo_stroke(cr);
        }
    });
}

void Beauty(TextureKit& kit)
{
    kit.PaintFrames("Textures\\Beauty", [](cairo_t* cr, int, double fw, double fh) {
        // Soft blush under blissfully closed eyes.
        for (int k = -1; k <= 1; k += 2)
        {
            cairo_new_path(cr);
            // The blush sits 19 px left and right of centre and 9 px below it. The gradient's
            // radius of 8 matches the ellipse's horizontal radius, so the blush fades fully out at
            // its side edges, and the 4.5 vertical radius cuts it off above and below.
            Draw::Ellipse(cr, fw / 2 + k * 19, fh / 2 + 9, 8, 4.5);
            Draw::Radial(cr, fw / 2 + k * 19, fh / 2 + 9, 0, fw / 2 + k * 19, fh / 2 + 9, 8,
                         {{0, {1, 0.45, 0.55}, 0.55}, {1, {1, 0.45, 0.55}, 0}});
            cairo_fill(cr);
        }
        // The closed eyes are drawn after the blush so they lie on top of it.
        GloobFace::Closed(cr, fw / 2, fh / 2 - 2, 24, 1.15, true);
    });
}

void Cheeks(TextureKit& kit)
{
    kit.PaintFrames("Textures\\GloobCheeks", [](cairo_t* cr, int, double fw, double fh) {
        for (int k = -1; k <= 1; k += 2)
        {
            // The cheeks are 40 px either side of the frame centre.
            const double cx = fw / 2 + k * 40, cy = fh / 2;
            cairo_new_path(cr);
            Draw::Ellipse(cr, cx, cy, 17, 15);
            // The gradient's inner centre is offset up by 5 and sideways by -k*3-3: 0 px for the
            // left cheek (k = -1) and 6 px left for the right cheek. Both highlights therefore sit
            // above centre, and the right one also sits left of centre.
            Draw::Radial(cr, cx - k * 3 - 3, cy - 5, 0, cx, cy, 17,
                         {{0, Draw::Grey(1)}, {0.7, Draw::Grey(0.9), 0.95}, {1, Draw::Grey(0.6), 0}});
            cairo_fill(cr);
            cairo_new_path(cr);
            // With cairo's y axis pointing down, angles 0.2π to 0.8π sweep the lower part of the
            // circle, which gives a curved crease under each cheek.
            cairo_arc(cr, cx, cy + 1, 13, M_PI * 0.2, M_PI * 0.8);
            cairo_set_line_width(cr, 1.4);
            Draw::SetColor(cr, Draw::Grey(0.45), 0.6);
            cairo_stroke(cr);
        }
    });
    kit.PaintFrames("Textures\\RosyCheeks", [](cairo_t* cr, int, double fw, double fh) {
        for (int k = -1; k <= 1; k += 2)
        {
            const double cx = fw / 2 + k * 40, cy = fh / 2 + 2;
            cairo_new_path(cr);
            Draw::Ellipse(cr, cx, cy, 16, 10);
            Draw::Radial(cr, cx, cy, 0, cx, cy, 16, {{0, Draw::Grey(1), 0.85}, {1, Draw::Grey(1), 0}});
            cairo_fill(cr);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            // There are three short slashes per cheek, 6 px apart. Each runs from (x-2, cy+3) up
            // to (x+2, cy-3). All three share one path and are stroked once.
            for (int l = -1; l <= 1; ++l)
            {
                cairo_move_to(cr, cx + l * 6 - 2, cy + 3);
                cairo_line_to(cr, cx + l * 6 + 2, cy - 3);
            }
            cairo_set_line_width(cr, 1.6);
            Draw::SetColor(cr, Draw::Grey(0.55), 0.8);
            cairo_stroke(cr);
        }
    });
}

// Colour-blind symbols: white shapes with a dark edge, distinct in outline:
// heart, triangle, square, circle, star, diamond and diagonal cross.
void Symbol(cairo_t* cr, int k, double cx, double cy, double s)
{
    // Every measurement is scaled by s/12, so s = 12 uses the listed sizes directly. With s = 4.6
    // everything shrinks by about 0.38; for example, the circle's radius of 8 becomes about 3.07.
    cairo_new_path(cr);
    // The symbol index is chosen by k. Cases 0 to 5 are separate shapes, and any other value,
    // including negative ones and 6 and above, draws the cross.
    switch (k)
    {
    case 0: Draw::Heart(cr, cx, cy + 0.5 * s / 12, 20 * s / 12); break;
    case 1: Draw::Polygon(cr, cx, cy + 1.5 * s / 12, 3, 10.5 * s / 12); break;
    case 2: Draw::RoundedRect(cr, cx - 7.5 * s / 12, cy - 7.5 * s / 12, 15 * s / 12, 15 * s / 12, 1.5 * s / 12); break;
    case 3: cairo_arc(cr, cx, cy, 8 * s / 12, 0, 2 * M_PI); break;
    case 4: Draw::Star(cr, cx, cy + 0.5 * s / 12, 5, 10.5 * s / 12, 4.5 * s / 12); break;
    case 5: Draw::Polygon(cr, cx, cy, 4, 10 * s / 12); break;
    default:
    {
        // A diagonal cross: thin arms keep it apart from the round and square symbols.
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        // The rotation is applied around (cx, cy) by translating there, rotating and translating
        // back. Cairo converts path points when they are added, so after restore the path keeps
        // its 45° turn, while the later stroke width is not affected by the rotation.
        cairo_rotate(cr, M_PI / 4);
        cairo_translate(cr, -cx, -cy);
        // Here a is half the width of an arm and b is the distance from the centre to an arm's
        // end. The twelve points trace a plus sign, which the rotation turns into an X.
        const double a = 2.4 * s / 12, b = 10.5 * s / 12;
        cairo_move_to(cr, cx - a, cy - b);
        cairo_line_to(cr, cx + a, cy - b);
        cairo_line_to(cr, cx + a, cy - a);
        cairo_line_to(cr, cx + b, cy - a);
        cairo_line_to(cr, cx + b, cy + a);
        cairo_line_to(cr, cx + a, cy + a);
        cairo_line_to(cr, cx + a, cy + b);
        cairo_line_to(cr, cx - a, cy + b);
        cairo_line_to(cr, cx - a, cy + a);
        cairo_line_to(cr, cx - b, cy + a);
        cairo_line_to(cr, cx - b, cy - a);
        cairo_line_to(cr, cx - a, cy - a);
        cairo_close_path(cr);
        cairo_restore(cr);
    }
    }
}

void ColorblindSymbols(TextureKit& kit)
{
    // Each tuple gives the strip name, the scale handed to Symbol as s, and a visible edge width.
    for (const auto& [name, size, line] :
         {std::tuple{"Textures\\ColorblindSymbols", 12.0, 2.2}, std::tuple{"Textures\\ColorblindSymbolsSmall", 4.6, 1.1}})
    {
        // Structured bindings cannot be captured by a lambda before C++20, so size and line are
        // copied in through init-captures.
        kit.PaintFrames(name, [size = size, line = line](cairo_t* cr, int f, double fw, double fh) {
            Symbol(cr, f, fw / 2, fh / 2, size);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            // The stroke is twice the wanted edge width because the fill painted afterwards covers
            // the inner half. For example, line = 2.2 gives a 4.4 stroke, of which 2.2 stays
            // visible outside the shape.
            cairo_set_line_width(cr, line * 2);
            Draw::SetColor(cr, Palette::ink, 0.9);
            cairo_stroke_preserve(cr);
            // The vertical gradient spans size px above and below the frame centre, running from
            // white down to light grey.
            Draw::Linear(cr, 0, fh / 2 - size, 0, fh / 2 + size, {{0, Draw::Grey(1)}, {1, Draw::Grey(0.82)}});
            cairo_fill(cr);
        });
    }
}

// Twelve pairs of glasses centred on the eyes: lens centres at (20, 12) and (39, 12).
void Glasses(TextureKit& kit)
{
    // g runs from 1 to 12 and picks both the output name (glasses1 to glasses12) and the entry
    // looks[g - 1], so the two stay in step.
    for (int g = 1; g <= 12; ++g)
    {
        const std::string name = "Textures\\bonus\\outfits\\glasses" + std::to_string(g);
        kit.PaintFrames(name, [g](cairo_t* cr, int, double, double) {
            const double lx = 19.5, rx = 38.5, y = 12;
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            // The lens helper starts a new path and builds an outline of the given shape around
            // (cx, y) with scale r. The caller then fills and strokes it. Any shape value above 4
            // draws the cat-eye.
            auto lens = [&](double cx, int shape, double r) {
                cairo_new_path(cr);
                switch (shape)
                {
                case 0: cairo_arc(cr, cx, y, r, 0, 2 * M_PI); break;
                case 1: Draw::RoundedRect(cr, cx - r, y - r * 0.78, 2 * r, r * 1.56, 2.5); break;
                case 2: Draw::Heart(cr, cx, y + 0.5, r * 2.2); break;
                case 3: Draw::Star(cr, cx, y + 0.8, 5, r * 1.2, r * 0.6, 0, 0.15); break;
                case 4: // aviator drop
                    cairo_move_to(cr, cx - r, y - r * 0.6);
                    cairo_curve_to(cr, cx - r * 0.3, y - r * 0.9, cx + r, y - r * 0.8, cx + r, y - r * 0.3);
                    cairo_curve_to(cr, cx + r, y + r * 0.6, cx + r * 0.2, y + r, cx - r * 0.3, y + r * 0.7);
                    cairo_curve_to(cr, cx - r * 0.9, y + r * 0.4, cx - r * 1.1, y, cx - r, y - r * 0.6);
                    cairo_close_path(cr);
                    break;
                default: // cat-eye
                    cairo_move_to(cr, cx - r * 1.1, y - r * 0.8);
                    cairo_curve_to(cr, cx - r * 0.2, y - r * 0.6, cx + r * 0.6, y - r * 0.9, cx + r, y - r * 0.4);
                    cairo_curve_to(cr, cx + r * 1.1, y + r * 0.6, cx + r * 0.2, y + r * 0.8, cx - r * 0.4, y + r * 0.7);
                    cairo_curve_to(cr, cx - r, y + r * 0.5, cx - r * 1.1, y, cx - r * 1.1, y - r * 0.8);
                    cairo_close_path(cr);
                    break;
                }
            };
            struct Look
            {
                int shape;
                double r;
                Rgb frame;
                Rgb glass;
                double glassAlpha;
                double width;
            };
            // Each entry holds a lens shape, a radius, a frame colour, a glass tint, the tint's
            // opacity, and the width of the lens outline.
            const Look looks[12] = {
                {0, 8.2, {0.08, 0.08, 0.1}, {0.8, 0.9, 1}, 0.18, 2.0},  // round black
                {0, 8.6, {0.85, 0.12, 0.15}, {1, 0.85, 0.85}, 0.18, 2.4}, // round red
                {4, 8.5, {0.85, 0.65, 0.2}, {0.55, 0.35, 0.15}, 0.6, 1.6},  // gold aviators
                {1, 9.0, {0.05, 0.05, 0.06}, {0.05, 0.05, 0.1}, 0.92, 2.4}, // sunglasses
                {2, 8.2, {0.95, 0.3, 0.6}, {1, 0.55, 0.75}, 0.5, 1.8},    // hearts
                {3, 8.8, {1, 0.8, 0.1}, {1, 0.95, 0.5}, 0.35, 1.8},       // stars
                {1, 8.4, {0.97, 0.97, 0.97}, {1, 0, 0}, 0.5, 2.2},       // 3D (left red)
                {1, 8.6, {0.1, 0.08, 0.08}, {0.85, 0.9, 1}, 0.15, 3.6},  // thick square
                {5, 8.8, {0.2, 0.45, 0.95}, {0.8, 0.9, 1}, 0.2, 2.2},    // cat-eye
                {0, 8.4, {0.15, 0.75, 0.35}, {0.4, 0.9, 1}, 0.45, 3.2},  // goggles
                {0, 8.4, {1, 1, 1}, {0.95, 0.9, 1}, 0.2, 2.6},           // rainbow (frame recoloured below)
                {0, 8.6, {0.85, 0.65, 0.2}, {0.9, 0.95, 1}, 0.2, 1.8},   // monocle
            };
            const Look& L = looks[g - 1];
            // The monocle (g == 12) skips the left lens and gets a chain instead of temples.
            const bool monocle = g == 12;
            // Temples and bridge.
            if (g == 10)
            {
                // The goggles (g == 10) get one straight strap across the whole width in place of
                // separate temples and a bridge.
                cairo_move_to(cr, 1, y);
                cairo_line_to(cr, 55, y);
                cairo_set_line_width(cr, 3);
                Draw::SetColor(cr, {0.1, 0.4, 0.2});
                cairo_stroke(cr);
            }
            else if (!monocle)
            {
                // Each temple starts 1 px outside its lens's outer edge. For r = 8.2 the left one
                // runs from x = 10.3 to x = 2. The bridge spans from 0.7r inside each lens: 25.26
                // to 32.76 for r = 8.2.
                cairo_move_to(cr, lx - L.r - 1, y - 2);
                cairo_line_to(cr, 2, y - 4);
                cairo_move_to(cr, rx + L.r + 1, y - 2);
                cairo_line_to(cr, 54, y - 4);
                cairo_move_to(cr, lx + L.r * 0.7, y - 2);
                cairo_curve_to(cr, 26, y - 5, 32, y - 5, rx - L.r * 0.7, y - 2);
                cairo_set_line_width(cr, 1.8);
                Draw::SetColor(cr, L.frame);
                cairo_stroke(cr);
            }
            else
            {
                // Monocle chain hanging from the right lens.
                cairo_move_to(cr, rx + 6, y + 6);
                cairo_curve_to(cr, rx + 10, y + 12, rx + 14, y + 10, 54, y + 11);
                cairo_set_line_width(cr, 1.0);
                Draw::SetColor(cr, L.frame);
                cairo_stroke(cr);
            }
            // Each lens is filled with its tint first, and its outline is stroked afterwards on
            // top of that fill.
            for (int side = 0; side < 2; ++side)
            {
                if (monocle && side == 0)
                    continue;
                const double cx = side ? rx : lx;
                lens(cx, L.shape, L.r);
                Rgb glass = L.glass;
                // The 3D pair (g == 7) keeps a red left lens but gets a cyan right lens.
                if (g == 7 && side == 1)
                    glass = {0, 0.85, 1};
                Draw::SetColor(cr, glass, L.glassAlpha);
                // fill_preserve keeps the lens outline for the stroke that follows.
                cairo_fill_preserve(cr);
                cairo_set_line_width(cr, L.width);
                // The rainbow pair (g == 11) strokes its lens outline with a diagonal hue gradient
                // across each lens, in place of its white frame colour.
                if (g == 11)
                    Draw::Linear(cr, cx - L.r, y - L.r, cx + L.r, y + L.r,
                                 {{0, Draw::Hsv(0.0, 0.8, 1)}, {0.33, Draw::Hsv(0.15, 0.8, 1)},
                                  {0.66, Draw::Hsv(0.45, 0.8, 1)}, {1, Draw::Hsv(0.75, 0.8, 1)}});
                else
                    Draw::SetColor(cr, L.frame);
                cairo_stroke(cr);
                // Glint.
                cairo_new_path(cr);
                // The glint is a short diagonal stroke in the upper-left of each lens. It is
                // dimmed to 0.5 only on lenses with an opacity above 0.8, which in this table
                // means the sunglasses alone.
                cairo_move_to(cr, cx - L.r * 0.55, y - L.r * 0.1);
                cairo_line_to(cr, cx - L.r * 0.1, y - L.r * 0.55);
                cairo_set_line_width(cr, 1.6);
                Draw::SetColor(cr, Draw::Grey(1), L.glassAlpha > 0.8 ? 0.5 : 0.8);
                cairo_stroke(cr);
            }
            // The thick square frames (g == 8) get a small strip of tape over the middle of the
            // bridge.
            if (g == 8)
            {
                // A bit of tape on the bridge.
                cairo_new_path(cr);
                cairo_rectangle(cr, 26.5, y - 5, 5, 6);
                Draw::SetColor(cr, {0.96, 0.96, 0.9});
                cairo_fill(cr);
            }
        });
    }
}

void SadFace(TextureKit& kit)
{
    kit.PaintFrames("Textures\\sadsadtears", [](cairo_t* cr, int, double, double) {
        for (int k = 0; k < 2; ++k)
        {
            // The left eye is centred at x = 43 with side = -1, and the right eye at x = 117 with
            // side = 1, so the values multiplied by side mirror outward.
            const double ex = k ? 117 : 43, side = k ? 1 : -1;
            // Pool along the lower lid.
            cairo_new_path(cr);
            cairo_new_sub_path(cr);
            Draw::Ellipse(cr, ex, 45, 22, 7);
            cairo_close_path(cr);
            Draw::SetColor(cr, {0.6, 0.85, 1}, 0.75);
            cairo_fill(cr);
            // A stream from the outer corner ending in a drop.
            const double sx = ex + side * 24, sy = 44;
            cairo_new_path(cr);
            cairo_move_to(cr, sx - 3, sy);
            cairo_curve_to(cr, sx - 3 + side * 2, sy + 10, sx - 2 + side * 3, sy + 16, sx - 4 + side * 3, sy + 22);
            // arc_negative runs from π down to 0, through π/2, which is the bottom of the circle
            // in cairo's y-down space. This rounds off the bottom of the drop.
            cairo_arc_negative(cr, sx + side * 3, sy + 24, 5, M_PI, 0);
            cairo_curve_to(cr, sx + 4 + side * 3, sy + 16, sx + 3 + side * 2, sy + 10, sx + 3, sy);
            cairo_close_path(cr);
            // The fill gets more opaque and bluer toward the bottom, over 30 px starting at the
            // top of the stream.
            Draw::Linear(cr, 0, sy, 0, sy + 30, {{0, {0.65, 0.88, 1}, 0.7}, {1, {0.4, 0.7, 1}, 0.95}});
            cairo_fill_preserve(cr);
            cairo_set_line_width(cr, 1);
            Draw::SetColor(cr, {0.2, 0.4, 0.8}, 0.6);
            cairo_stroke(cr);
            cairo_new_path(cr);
            // This small white dot is a highlight inside the rounded end of the drop.
            cairo_arc(cr, sx + side * 3 - 1.5, sy + 22.5, 1.5, 0, 2 * M_PI);
            Draw::SetColor(cr, Draw::Grey(1), 0.9);
            cairo_fill(cr);
        }
    });
    kit.PaintFrames("Textures\\sadsadblink", [](cairo_t* cr, int, double, double) {
        const Rgb lid{0.27, 0.37, 0.8};
        for (int k = 0; k < 2; ++k)
        {
            const double ex = k ? 117 : 43, side = k ? 1 : -1;
            cairo_new_path(cr);
            Draw::Ellipse(cr, ex, 25, 31, 24.5);
            // The lid gradient runs from the lid colour with 15% white mixed in at the top to the
            // lid colour with 20% black mixed in at the bottom.
            Draw::Linear(cr, 0, 0, 0, 50, {{0, Draw::Mix(lid, Draw::Grey(1), 0.15)}, {1, Draw::Mix(lid, Draw::Grey(0), 0.2)}});
            cairo_fill_preserve(cr);
            cairo_set_line_width(cr, 2);
            Draw::SetColor(cr, {0.1, 0.1, 0.25});
            cairo_stroke(cr);
            // Closed eye: a drooping lash line, outer end low.
            cairo_new_path(cr);
            // The lash line starts 24 px toward the nose and ends 25 px toward the outer side. It
            // is lower at the outer end (33 against 29), which gives the droop.
            cairo_move_to(cr, ex - side * 24, 29);
            cairo_curve_to(cr, ex - side * 8, 37, ex + side * 8, 38, ex + side * 25, 33);
            cairo_set_line_width(cr, 3.2);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            Draw::SetColor(cr, {0.06, 0.06, 0.14});
            cairo_stroke(cr);
            for (int l = 0; l < 3; ++l)
            {
                // The three ticks sit at t = 0.3, 0.55 and 0.8 along the lid. Their height follows
                // a sine bulge plus a slight slope. For example, at t = 0.3, yy = 30 + 7·sin(0.3π)
                // + 0.9 ≈ 36.6.
                const double t = 0.3 + 0.25 * l;
                const double x = ex - side * 24 + side * 49 * t, yy = 30 + 7 * std::sin(M_PI * t) + 3 * t;
                cairo_move_to(cr, x, yy);
                cairo_line_to(cr, x + side * 1.5, yy + 4);
            }
            cairo_set_line_width(cr, 1.8);
            // The ticks reuse the round cap and the dark colour set for the lash line, with a
            // thinner line width.
            cairo_stroke(cr);
        }
    });
}

// A cartoon hand: palm, fingers and thumb, pointing (index finger up) or grabbing.
void Hand(cairo_t* cr, double x, double y, double s, bool pointing)
{
    // Because the scale is applied before drawing, the line widths are scaled too: 3.2 at s = 1.35
    // strokes at about 4.3 px.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, s, s);
    cairo_new_path(cr);
    if (pointing)
    {
        // Index finger up from (0, 0) = fingertip.
        Draw::RoundedRect(cr, -3.5, 0, 7, 20, 3.5);
        Draw::RoundedRect(cr, 1.5, 10, 7, 13, 3.5);
        Draw::RoundedRect(cr, 6.5, 12, 6.5, 12, 3.2);
        Draw::RoundedRect(cr, 11, 14, 6, 10.5, 3);
        Draw::RoundedRect(cr, -5, 14, 22, 18, 7);
        Draw::RoundedRect(cr, -11, 15, 10, 6, 3);
    }
    else
    {
        // Grabbing fist; the grab point (0, 0) sits at the middle of the knuckles.
        for (int f = 0; f < 4; ++f)
            Draw::RoundedRect(cr, -12 + f * 6.2, -4, 6.6, 11, 3.3);
        Draw::RoundedRect(cr, -13, 2, 26, 20, 8);
        Draw::RoundedRect(cr, -16, 8, 9, 7, 3.5);
    }
    // Stroking clears the current path, so it is copied first and appended again for the fill.
    // Filling after the stroke covers the inner half of the outline.
    cairo_path_t* p = cairo_copy_path(cr);
    cairo_set_line_width(cr, 3.2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Draw::SetColor(cr, Palette::ink);
    cairo_stroke(cr);
    cairo_append_path(cr, p);
    Draw::Linear(cr, -10, -4, 10, 30, {{0, {1, 1, 1}}, {1, {0.86, 0.86, 0.92}}});
    cairo_fill(cr);
    // The copied path is owned by this function and is destroyed only after cairo_append_path has
    // used it.
    cairo_path_destroy(p);
    cairo_restore(cr);
}

void Cursors(TextureKit& kit)
{
    // Tutorial cursor: frame 0 a grabbing hand with its grab point at (32, 15),
    // frame 1 a pointing hand with its fingertip at (20, 10).
    kit.PaintFrames("Textures\\cursors", [](cairo_t* cr, int f, double, double) {
        if (f == 0)
            Hand(cr, 32, 17, 1.35, false);
        else
            Hand(cr, 20, 10, 1.35, true);
    });
    // Custom cursors: arrow, wait, hand, I-beam, grab, each with its hot spot at the frame centre.
    const ManifestEntry& e = kit.Entry("Textures\\customcursors");
    auto strip = kit.Begin("Textures\\customcursors");
    for (int f = 0; f < e.frames; ++f)
    {
        // Each custom cursor is drawn on its own frame-sized canvas, hardened, and then stamped
        // into the strip at x = f × frame width.
        Canvas frame(e.FrameWidth(), e.height);
        cairo_t* cr = frame.Cr();
        // c = 32 is the point every custom cursor is drawn around.
        const double c = 32;
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // Frame indices beyond 3 all fall to the default and draw the grabbing hand, so a manifest
        // with more than five frames repeats it.
        switch (f)
        {
        case 0:
            // The arrow's tip is at (c, c). The 3 px ink stroke is half covered by the white fill
            // painted after it, leaving a 1.5 px outline.
            cairo_move_to(cr, c, c);
            cairo_line_to(cr, c, c + 22);
            cairo_line_to(cr, c + 5.5, c + 17);
            cairo_line_to(cr, c + 9.5, c + 26);
            cairo_line_to(cr, c + 13, c + 24.5);
            cairo_line_to(cr, c + 9, c + 15.5);
            cairo_line_to(cr, c + 16, c + 15.5);
            cairo_close_path(cr);
            cairo_set_line_width(cr, 3);
            Draw::SetColor(cr, Palette::ink);
            cairo_stroke_preserve(cr);
            Draw::SetColor(cr, Draw::Grey(1));
            cairo_fill(cr);
            break;
        case 1:
            // Wait: a little gloob spinning its eyes, drawn as a ring of dots.
            for (int k = 0; k < 8; ++k)
            {
                // Eight dots sit every 45° on a ring of radius 10. Their radii grow from 2.2 to
                // 3.95, and each is filled with ink and ringed in its own hue.
                const double a = k * M_PI / 4;
                cairo_new_path(cr);
                cairo_arc(cr, c + std::cos(a) * 10, c + std::sin(a) * 10, 2.2 + k * 0.25, 0, 2 * M_PI);
                Draw::SetColor(cr, Palette::ink);
                cairo_fill_preserve(cr);
                Draw::SetColor(cr, Draw::Hsv(k / 8.0, 0.6, 1));
                cairo_set_line_width(cr, 1);
                cairo_stroke(cr);
            }
            break;
        case 2: Hand(cr, c, c, 1.0, true); break;
        case 3:
            cairo_move_to(cr, c - 5, c - 11);
            cairo_line_to(cr, c + 5, c - 11);
            cairo_move_to(cr, c, c - 11);
            cairo_line_to(cr, c, c + 11);
            cairo_move_to(cr, c - 5, c + 11);
            cairo_line_to(cr, c + 5, c + 11);
            // A 4.5 px white stroke under a 2 px ink stroke leaves a 1.25 px white halo on each
            // side of the I-beam.
            cairo_set_line_width(cr, 4.5);
            Draw::SetColor(cr, Draw::Grey(1));
            cairo_stroke_preserve(cr);
            cairo_set_line_width(cr, 2);
            Draw::SetColor(cr, Palette::ink);
            cairo_stroke(cr);
            break;
        default: Hand(cr, c, c - 6, 1.0, false); break;
        }
        // Hardening is done per frame, before stamping, so every pixel copied into the strip
        // already has its final alpha.
        frame.HardenAlpha();
        strip->Stamp(frame, f * e.FrameWidth(), 0);
    }
    kit.Save("Textures\\customcursors", *strip);
}
} // namespace

int main(int argc, char** argv)
{
    TextureKit kit("faces", argc, argv);
    // If the kit is not usable, the program exits with status 1 before painting anything.
    if (!kit.Ok())
        return 1;
    // The painters run one after another on the same kit, and kit.Finish() supplies the program's
    // exit status.
    Eyes(kit);
    Wince(kit);
    Beauty(kit);
    Cheeks(kit);
    ColorblindSymbols(kit);
    Glasses(kit);
    SadFace(kit);
    Cursors(kit);
    return kit.Finish();
}
