// paint_hud: paints the in-game frame, panels and gadgets around the board and
// the dialog furniture.
//
// Input:  the texture manifest (names, sizes, frame counts of the "hud" kit).
// Output: the board border, the level bottle with its fill and cork, the
//         left marquee, the scramble and level panels, the speed bar and its
//         glass, the lock, the level-up doors, the Voda Rezira panels, the
//         dialog box, the no-more-moves panel and its plate and arrow, list
//         boxes, slider parts, small markers and the title loading bar, as PNG
//         files below the program folder.
// Limits: positions inside each image follow the screen layout of the game
//         (board at (255, 57), score window (36, 113, 160, 36), bottle at
//         (7, 312) with its fill at (33, 323)); they are constants here.

#include "Draw.h"
#include "FurBall.h"
#include "GloobFace.h"
#include "Lettering.h"
#include "Rng.h"
#include "TextureKit.h"

#include <cmath>
#include <string>

namespace
{
// Gold lettering style shared by the panel captions. The outline width is the only setting that
// varies; callers pass 1.6 or 1.8 for small captions, 2.4 for the title on the no-more-moves
// panel, and the default 2.2 elsewhere.
TextStyle Label(double outline = 2.2)
{
    TextStyle s;
    s.top = Palette::goldLight;
    s.bottom = Palette::gold;
    s.outlineWidth = outline;
    s.embolden = 0.5;
    s.shadow = 0.4;
    s.shadowOffset = 2;
    s.gloss = 0.25;
    return s;
}

// Lettering style for the big title words on the two marquees. It is warmer and heavier than
// Label, with a cream sticker edge, a deeper shadow and a bounce.
TextStyle Logo()
{
    TextStyle s;
    s.top = {1, 0.9, 0.35};
    s.bottom = {1, 0.42, 0.1};
    s.outlineWidth = 3.5;
    s.embolden = 1.2;
    s.sticker = 2.2;
    s.stickerColor = Palette::cream;
    s.shadow = 0.5;
    s.shadowOffset = 3;
    s.bounce = 4;
    return s;
}

// Paints the frame around the board. Its window is 480 x 480 at (26, 28), and the outer plate is
// 532 x 536, so the rim is 26 px at the sides, 28 px on top and 28 px below.
void Border(TextureKit& kit)
{
    auto c = kit.Begin("Textures\\border");
    cairo_t* cr = c->Cr();
    const double W = 532, H = 536, wx = 26, wy = 28, ww = 480, wh = 480;
    // The outer plate and the window outline are added to one path, and the even-odd rule turns
    // the window into a hole. Without that rule the panel would fill over the whole board.
    auto frame = [&](cairo_t* k) {
        Draw::RoundedRect(k, 3, 3, W - 6, H - 6, 30);
        Draw::RoundedRect(k, wx - 2, wy - 2, ww + 4, wh + 4, 14);
        cairo_set_fill_rule(k, CAIRO_FILL_RULE_EVEN_ODD);
    };
    Draw::PanelStyle style;
    style.trimInset = 0;
    Draw::Panel(*c, frame, nullptr, 3, 3, W - 6, H - 6, style);
    // Restores the default rule, because the even-odd setting stays on the context after
    // Draw::Panel uses it and would change any later fill made of more than one shape.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // Gold bead halfway between the outer edge and the window.
    cairo_new_path(cr);
    // Inset 11 px from the plate's edge and 12 to 13 px outside the window, so the bead runs
    // between the two. A wide, half-transparent ink stroke goes under a narrower gold stroke of
    // the same path, which leaves a dark edge of 0.8 px on each side.
    Draw::RoundedRect(cr, 14, 15, W - 28, H - 30, 22);
    cairo_set_line_width(cr, 4.2);
    Draw::SetColor(cr, Palette::ink, 0.6);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 2.6);
    Draw::Linear(cr, 0, 0, W * 0.4, H, {{0, Palette::goldLight}, {0.5, Palette::gold}, {1, Palette::goldDark}});
    cairo_stroke(cr);
    // Inner lip: a dark edge and a soft shadow falling onto the board.
    cairo_save(cr);
    cairo_new_path(cr);
    Draw::RoundedRect(cr, wx - 2, wy - 2, ww + 4, wh + 4, 14);
    // The clip keeps the shadow rings inside the window, so they fall on the board and never on
    // the frame.
    cairo_clip(cr);
    for (int k = 0; k < 8; ++k)
    {
        cairo_new_path(cr);
        // Each ring is 1 px further in than the last, with a slightly tighter corner. The alpha
        // falls off linearly: 0.32 at k = 0, 0.16 at k = 4 and 0.04 at k = 7, so the shadow
        // reaches about 8 px into the window.
        Draw::RoundedRect(cr, wx - 2 + k, wy - 2 + k, ww + 4 - 2 * k, wh + 4 - 2 * k, 14 - k * 0.5);
        cairo_set_line_width(cr, 1.2);
        Draw::SetColor(cr, Palette::ink, 0.32 * (1 - k / 8.0));
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    cairo_new_path(cr);
    Draw::RoundedRect(cr, wx - 2, wy - 2, ww + 4, wh + 4, 14);
    cairo_set_line_width(cr, 2.5);
    Draw::SetColor(cr, Palette::ink);
    cairo_stroke(cr);
    // Keep the middle of the window perfectly clear: the frame's soft shadow
    // may fall only on the outer cells' edges.
    cairo_save(cr);
    cairo_new_path(cr);
    Draw::RoundedRect(cr, wx + 12, wy + 12, ww - 24, wh - 24, 6);
    // CLEAR makes everything inside this rectangle fully transparent, whatever was painted there
    // before. The rectangle starts 14 px inside the window outline, beyond the 8 px shadow band,
    // so the band survives. The save/restore pair brings back the normal operator.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cr);
    cairo_restore(cr);
    // Studs at the corners and the middle of each side.
    const double studs[8][2] = {{14, 15},         {W - 14, 15},     {14, H - 15}, {W - 14, H - 15},
                                {W / 2, 14},      {W / 2, H - 14},  {13, H / 2},  {W - 13, H / 2}};
    // Four studs sit on the bead's corners and four on the middle of its sides. They are painted
    // last so that they lie over the bead.
    for (const auto& s : studs)
    {
        cairo_new_path(cr);
        cairo_arc(cr, s[0], s[1], 6.5, 0, 2 * M_PI);
        Draw::Radial(cr, s[0] - 2, s[1] - 2, 0.5, s[0], s[1], 6.5,
                     {{0, Palette::goldLight}, {0.6, Palette::gold}, {1, Palette::goldDark}});
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 1.6);
        Draw::SetColor(cr, Palette::ink);
        cairo_stroke(cr);
    }
    kit.Save("Textures\\border", *c);
}

// The inside of the bottle: a round belly and a neck, in bottle coordinates.
void CavityPath(cairo_t* cr, double inset)
{
    // The belly is a circle of radius 86 at (107, 141), and the neck is 44 px wide, from x 85 to
    // 129. The inset shrinks the radius and narrows the neck by the same amount, and a negative
    // inset grows both. At inset 4, for example, r = 82 and the neck runs from 89 to 125.
    const double cx = 107, cy = 141, r = 86 - inset;
    const double nx0 = 85 + inset, nx1 = 129 - inset, top = 6 + inset;
    // This is the angle from the top of the circle to the point where the circle meets the neck's
    // right side. At inset 0 it is asin(22 / 86), about 0.259 rad, so the arc starts and ends just
    // either side of straight up.
    const double a = std::asin((nx1 - cx) / r);
    cairo_new_path(cr);
    cairo_move_to(cr, nx0, top);
    cairo_line_to(cr, nx1, top);
    cairo_line_to(cr, nx1, cy - r * std::cos(a) + 4);
    // With cairo's positive direction the arc sweeps clockwise from the right neck wall, through
    // the right, bottom and left of the belly, to the left neck wall. The closing line then runs
    // back up that wall.
    cairo_arc(cr, cx, cy, r, -M_PI / 2 + a, 3 * M_PI / 2 - a);
    cairo_line_to(cr, nx0, top);
    cairo_close_path(cr);
}

void Bottle(TextureKit& kit)
{
    auto c = kit.Begin("Textures\\bottle");
    cairo_t* cr = c->Cr();
    // Contact shadow under the bottle.
    cairo_new_path(cr);
    // The contact shadow is drawn first, so the glass and the liquid are painted over it.
    Draw::Ellipse(cr, 107, 228, 78, 7);
    Draw::Radial(cr, 107, 228, 0, 107, 228, 78, {{0, Palette::ink, 0.45}, {1, Palette::ink, 0}});
    cairo_fill(cr);
    // Back of the glass: a faint tint and darker edges.
    CavityPath(cr, 0);
    Draw::Radial(cr, 90, 120, 10, 107, 141, 90,
                 {{0, {0.85, 0.95, 1}, 0.16}, {0.8, {0.6, 0.75, 1}, 0.28}, {1, {0.3, 0.4, 0.7}, 0.5}});
    cairo_fill(cr);
    // Glass wall.
    CavityPath(cr, 0);
    cairo_set_line_width(cr, 7);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Draw::Linear(cr, 20, 40, 190, 230, {{0, {0.95, 1, 1}, 0.85}, {0.5, {0.7, 0.85, 1}, 0.6}, {1, {0.45, 0.55, 0.9}, 0.8}});
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 2);
    Draw::SetColor(cr, Palette::ink, 0.9);
    cairo_stroke(cr);
    CavityPath(cr, -4);
    cairo_set_line_width(cr, 2);
    Draw::SetColor(cr, Palette::ink, 0.9);
    cairo_stroke(cr);
    // Lip of the mouth.
    cairo_new_path(cr);
    Draw::RoundedRect(cr, 77, 1, 60, 14, 6);
    Draw::Linear(cr, 0, 1, 0, 15, {{0, {0.95, 1, 1}, 0.95}, {1, {0.55, 0.65, 0.95}, 0.9}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2);
    Draw::SetColor(cr, Palette::ink);
    cairo_stroke(cr);
    // Ribbon tied round the neck.
    cairo_new_path(cr);
    Draw::RoundedRect(cr, 79, 40, 56, 10, 3);
    Draw::Linear(cr, 0, 40, 0, 50, {{0, Palette::berry}, {1, Palette::berryDark}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.6);
    Draw::SetColor(cr, Palette::ink);
    cairo_stroke(cr);
    // Draws the ribbon's two loose ends from the knot at (132, 45). With side = -1 the tail curls
    // upward and with side = +1 it curls downward.
    for (int side = -1; side <= 1; side += 2)
    {
        cairo_new_path(cr);
        cairo_move_to(cr, 132, 45);
        cairo_curve_to(cr, 142, 36 + side * 8, 150, 45 + side * 12, 146, 45 + side * 2);
        cairo_close_path(cr);
        Draw::SetColor(cr, Palette::berry);
        cairo_fill_preserve(cr);
        Draw::SetColor(cr, Palette::ink);
        cairo_stroke(cr);
    }
    // Reflections on the front of the glass.
    cairo_new_path(cr);
    // Two short arcs of radius 72 lie on the upper left of the belly, about 14 px in from the
    // inner wall. The same 1.05 to 1.45 pi arc is repeated on the fill image, so this highlight
    // stays unbroken over the liquid.
    cairo_arc(cr, 107, 141, 72, M_PI * 1.05, M_PI * 1.45);
    cairo_set_line_width(cr, 7);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    Draw::SetColor(cr, Draw::Grey(1), 0.55);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_arc(cr, 107, 141, 72, M_PI * 1.52, M_PI * 1.56);
    Draw::SetColor(cr, Draw::Grey(1), 0.55);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, 92, 18);
    cairo_line_to(cr, 92, 36);
    cairo_set_line_width(cr, 4);
    Draw::SetColor(cr, Draw::Grey(1), 0.6);
    cairo_stroke(cr);
    kit.Save("Textures\\bottle", *c);

    // The liquid: the same cavity, shifted into the fill image's own coordinates.
    auto f = kit.Begin("Textures\\BottleFill");
    cairo_t* fc = f->Cr();
    // The bottle is placed at (7, 312) and its fill at (33, 323). Shifting by (-26, -11) lets the
    // cavity path be reused in bottle coordinates while the pixels land in the fill image's own
    // frame.
    cairo_translate(fc, -26, -11);
    CavityPath(fc, 4);
    // The fill consumes the current path, so a copy is taken first. It is appended again
    // afterwards and used as the clip, which keeps the glow, the bubbles and the reflection inside
    // the liquid. The copy is destroyed once the clip is reset.
    cairo_path_t* cavity = cairo_copy_path(fc);
    Draw::Linear(fc, 0, 11, 0, 223,
                 {{0, {1, 0.55, 0.9}, 0.88}, {0.45, {0.9, 0.3, 0.85}, 0.9}, {1, {0.45, 0.12, 0.7}, 0.95}});
    cairo_fill(fc);
    cairo_append_path(fc, cavity);
    cairo_clip(fc);
    // Glow in the middle and a darker edge give the liquid volume.
    cairo_new_path(fc);
    cairo_arc(fc, 107, 150, 80, 0, 2 * M_PI);
    Draw::Radial(fc, 95, 140, 5, 107, 150, 84, {{0, {1, 0.85, 1}, 0.45}, {0.7, {1, 0.6, 1}, 0.05}, {1, Palette::ink, 0.35}});
    cairo_fill(fc);
    Rng rng(77);
    for (int i = 0; i < 34; ++i)
    {
        // The bubbles use a fixed seed, so the output is the same on every run. Some of the 34
        // positions fall outside the cavity and are hidden by the clip.
        const double x = rng.Range(40, 175), y = rng.Range(20, 215), r = rng.Range(1.5, 4.5);
        cairo_new_path(fc);
        cairo_arc(fc, x, y, r, 0, 2 * M_PI);
        Draw::SetColor(fc, Draw::Grey(1), 0.25);
        cairo_fill_preserve(fc);
        cairo_set_line_width(fc, 0.8);
        Draw::SetColor(fc, Draw::Grey(1), 0.55);
        cairo_stroke(fc);
    }
    // The front glass reflections continue over the liquid.
    cairo_new_path(fc);
    cairo_arc(fc, 107, 141, 72, M_PI * 1.05, M_PI * 1.45);
    cairo_set_line_width(fc, 7);
    cairo_set_line_cap(fc, CAIRO_LINE_CAP_ROUND);
    Draw::SetColor(fc, Draw::Grey(1), 0.5);
    cairo_stroke(fc);
    cairo_reset_clip(fc);
    cairo_path_destroy(cavity);
    kit.Save("Textures\\BottleFill", *f);

    auto k = kit.Begin("Textures\\Cork");
    cairo_t* kc = k->Cr();
    cairo_new_path(kc);
    // The cork tapers from 34 px wide at the top (x 3 to 37) to 24 px at the bottom (x 8 to 32)
    // and has a rounded underside. Its top face is an ellipse drawn afterwards, so the face covers
    // the upper edge of the sides.
    cairo_move_to(kc, 3, 9);
    cairo_line_to(kc, 37, 9);
    cairo_line_to(kc, 32, 40);
    cairo_curve_to(kc, 28, 43, 12, 43, 8, 40);
    cairo_close_path(kc);
    Draw::Linear(kc, 3, 0, 37, 0, {{0, {0.62, 0.42, 0.24}}, {0.3, {0.86, 0.66, 0.42}}, {1, {0.55, 0.36, 0.2}}});
    cairo_fill_preserve(kc);
    cairo_set_line_width(kc, 2);
    Draw::SetColor(kc, Palette::ink);
    cairo_stroke(kc);
    cairo_new_path(kc);
    Draw::Ellipse(kc, 20, 9, 17, 6);
    Draw::Radial(kc, 17, 8, 1, 20, 9, 17, {{0, {0.95, 0.8, 0.58}}, {1, {0.72, 0.52, 0.3}}});
    cairo_fill_preserve(kc);
    cairo_set_line_width(kc, 2);
    Draw::SetColor(kc, Palette::ink);
    cairo_stroke(kc);
    Rng specks(5);
    for (int i = 0; i < 22; ++i)
    {
        cairo_new_path(kc);
        cairo_arc(kc, specks.Range(8, 32), specks.Range(12, 38), specks.Range(0.6, 1.3), 0, 2 * M_PI);
        Draw::SetColor(kc, {0.4, 0.25, 0.12}, 0.6);
        cairo_fill(kc);
    }
    kit.Save("Textures\\Cork", *k);
}

void ScoreWell(cairo_t* cr)
{
    // Lies 5 px outside the score window (36, 113, 160, 36) on the left and right and 4 px outside
    // it above and below, so the score text sits inside this well.
    Draw::Well(cr, 31, 109, 170, 44, 10, 0.92);
}

void Marquee(TextureKit& kit)
{
    auto c = kit.Begin("Textures\\Marquee");
    cairo_t* cr = c->Cr();
    // The marquee is drawn in order: the panel, the logo, a small gloob at the logo's top right,
    // the SCORE caption, the score well and an empty slot for the mode title.
    Draw::RoundPanel(*c, 4, 4, 222, 212, 26, {});
    Lettering::Draw(*c, "Gloob", 116, 48, 46, 190, Logo());
    // A small gloob peeking from the logo's corner.
    const FurBall ball(808, 11, 4);
    ball.PaintTinted(*c, 196, 30, FurPose{}, Palette::base[7], Palette::highlight[7]);
    // The offsets 43.5 and 61, scaled by the face's 0.42, are subtracted from the small gloob's
    // centre at (196, 30 + 2). This places the face as the same offsets do for the other gloob
    // faces. Here the position works out to about (177.7, 6.4).
    GloobFace::Eyes(cr, 0, 0, 200, 0.8, 196 - 43.5 * 0.42, 30 + 2 - 61 * 0.42, 0.42);
    Lettering::Draw(*c, kit.Say("SCORE"), 116, 96, 13, 120, Label(1.8));
    ScoreWell(cr);
    // Slot for the game-mode title.
    Draw::Well(cr, 18, 166, 196, 36, 18, 0.6);
    kit.Save("Textures\\Marquee", *c);

    // The second marquee shows the two title words stacked. It is a shorter panel, 140 px tall,
    // and has no score well.
    auto m = kit.Begin("Textures\\mindbendermarquee");
    Draw::RoundPanel(*m, 4, 4, 222, 140, 26, {});
    Lettering::Draw(*m, "VODA", 116, 46, 36, 190, Logo());
    Lettering::Draw(*m, "REZIRA", 116, 98, 36, 200, Logo());
    kit.Save("Textures\\mindbendermarquee", *m);
}

void MindbenderGadget(TextureKit& kit)
{
    auto c = kit.Begin("Textures\\mindbendergadget");
    cairo_t* cr = c->Cr();
    // The panel ends at x 222, clear of the board frame that starts at 230;
    // everything on it is centred on x 113.
    Draw::PanelStyle style;
    style.top = Draw::Mix(Palette::plumLight, Palette::plum, 0.3);
    // The panel spans x 4 to 222, which is the x range the comment above relies on.
    Draw::RoundPanel(*c, 4, 2, 218, 312, 28, style);
    // Title slot (the level title is drawn centred at (113, 30) of this panel).
    Draw::Well(cr, 18, 16, 190, 36, 18, 0.6);
    // Target preview tray: 6 x 6 cells of 18 from (59, 52).
    Draw::Well(cr, 53, 46, 120, 120, 10, 0.9);
    for (int r = 0; r < 6; ++r)
        for (int col = 0; col < 6; ++col)
        {
            // Only cells whose row plus column is even are lightened, which gives 18 of the 36
            // cells a faint checkerboard tint.
            if ((r + col) % 2)
                continue;
            cairo_new_path(cr);
            cairo_rectangle(cr, 59 + col * 18, 52 + r * 18, 18, 18);
            Draw::SetColor(cr, Draw::Grey(1), 0.05);
            cairo_fill(cr);
        }
    // Sockets under the five puzzle buttons, along an arc.
    const double sockets[5][2] = {{33, 190}, {73, 219}, {113, 227}, {153, 218}, {193, 194}};
    // Each socket is a 24 px disc. Its rim gradient runs from ink at the top to light plum at the
    // bottom, which makes the socket look sunken.
    for (const auto& s : sockets)
    {
        cairo_new_path(cr);
        cairo_arc(cr, s[0], s[1], 24, 0, 2 * M_PI);
        Draw::SetColor(cr, Palette::glassDark, 0.75);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 2);
        Draw::Linear(cr, 0, s[1] - 24, 0, s[1] + 24, {{0, Palette::ink}, {1, Palette::plumLight}});
        cairo_stroke(cr);
    }
    // A plate for the line under the buttons (two lines of small text) at the bottom.
    Draw::Well(cr, 16, 252, 194, 50, 25, 0.5);
    kit.Save("Textures\\mindbendergadget", *c);
}

void SideTabs(TextureKit& kit)
{
    // Scramble counter: a tab hanging from the top edge, sockets for three stars.
    {
        auto c = kit.Begin("Textures\\Scrambles");
        cairo_t* cr = c->Cr();
        // The tab's path starts 20 px above the image, so its top edge and top corners are cut off
        // by the canvas. Only the rounded lower left corner and the bottom edge show.
        auto tab = [](cairo_t* k) {
            cairo_move_to(k, 2, -20);
            cairo_line_to(k, 330, -20);
            cairo_line_to(k, 330, 46);
            cairo_line_to(k, 24, 46);
            cairo_arc(k, 24, 24, 22, M_PI / 2, M_PI);
            cairo_close_path(k);
        };
        Draw::PanelStyle style;
        style.trimInset = 0;
        style.shadow = 0.45;
        Draw::Panel(*c, tab, nullptr, 2, 0, 302, 46, style);
        // The gold trim follows the tab's lower edge and its curve, 6 px inside, and runs up the
        // left side past the top. As on the board border, a dark stroke under a narrower gold
        // stroke gives the trim an outline.
        cairo_new_path(cr);
        cairo_move_to(cr, 330, 40);
        cairo_line_to(cr, 26, 40);
        cairo_arc(cr, 26, 22, 18, M_PI / 2, M_PI);
        cairo_line_to(cr, 8, -2);
        cairo_set_line_width(cr, 3.6);
        Draw::SetColor(cr, Palette::ink, 0.55);
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, 2.2);
        Draw::Linear(cr, 0, 0, 0, 46, {{0, Palette::goldLight}, {1, Palette::goldDark}});
        cairo_stroke(cr);
        Lettering::Draw(*c, kit.Say("SCRAMBLES"), 94, 20, 17, 156, Label());
        for (int k = 0; k < 3; ++k)
        {
            // Star sockets are centred at x 196, 232 and 268, each 36 px apart, with a faint star
            // outline marking where a scramble star goes.
            const double sx = 178 + 36 * k + 18, sy = 18;
            cairo_new_path(cr);
            cairo_arc(cr, sx, sy, 15, 0, 2 * M_PI);
            Draw::SetColor(cr, Palette::glassDark, 0.7);
            cairo_fill(cr);
            cairo_new_path(cr);
            Draw::Star(cr, sx, sy + 1, 5, 13, 5.5);
            cairo_set_line_width(cr, 1.4);
            Draw::SetColor(cr, Palette::plumLight, 0.6);
            cairo_stroke(cr);
        }
        kit.Save("Textures\\Scrambles", *c);
    }
    // Level panel in the bottom-right corner, a star behind the level badge.
    {
        auto c = kit.Begin("Textures\\LevelStar");
        cairo_t* cr = c->Cr();
        // The panel's rounded corner is at its top left. Its top edge is at y 16, and the area
        // above it stays clear for the star, which rises above the panel.
        auto tab = [](cairo_t* k) {
            cairo_move_to(k, 200, 90);
            cairo_line_to(k, 4, 90);
            cairo_line_to(k, 4, 42);
            cairo_arc(k, 30, 42, 26, M_PI, 1.5 * M_PI);
            cairo_line_to(k, 200, 16);
            cairo_close_path(k);
        };
        Draw::PanelStyle style;
        style.trimInset = 0;
        Draw::Panel(*c, tab, nullptr, 4, 16, 196, 50, style);
        Lettering::Draw(*c, kit.Say("LEVEL"), 36, 45, 14, 60, Label(1.8));
        // The shadow is given exactly the same star as the fill that follows, so the two line up.
        Draw::Shadow(*c, [](cairo_t* k) { Draw::Star(k, 110, 39, 5, 36, 18, 0, 0.15); }, 2, 3, 3, Palette::ink, 0.5);
        cairo_new_path(cr);
        Draw::Star(cr, 110, 39, 5, 36, 18, 0, 0.15);
        Draw::Radial(cr, 100, 28, 2, 110, 39, 36, {{0, {1, 0.6, 0.7}}, {0.6, Palette::berry}, {1, Palette::berryDark}});
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 2.5);
        Draw::SetColor(cr, Palette::ink);
        cairo_stroke(cr);
        kit.Save("Textures\\LevelStar", *c);
    }
    {
        auto c = kit.Begin("Textures\\ScrambleStar");
        Draw::Shadow(*c, [](cairo_t* k) { Draw::Star(k, 18, 19, 5, 16, 7); }, 1, 1.5, 1, Palette::ink, 0.5);
        Draw::BevelStar(c->Cr(), 18, 19, 16, 7, Palette::goldLight, Palette::goldDark, Palette::ink, 1.6);
        kit.Save("Textures\\ScrambleStar", *c);
    }
}

void SpeedBar(TextureKit& kit)
{
    {
        auto c = kit.Begin("Textures\\SpeedBar");
        cairo_t* cr = c->Cr();
        cairo_new_path(cr);
        Draw::RoundedRect(cr, 13, 5, 354, 30, 14);
        // The bar's shape is copied before the gradient fill consumes it. It is then clipped so
        // that the stripes, the highlight and the shading stay inside the rounded ends, and it is
        // freed after the clip is reset.
        cairo_path_t* bar = cairo_copy_path(cr);
        // The gradient runs from green through yellow and orange to red along the 354 px of the
        // bar, from x 13 to 367. Yellow sits at 45 % and orange at 72 %.
        Draw::Linear(cr, 13, 0, 367, 0,
                     {{0, {0.2, 0.85, 0.3}}, {0.45, {0.95, 0.95, 0.2}}, {0.72, {1, 0.6, 0.1}}, {1, {0.95, 0.15, 0.15}}});
        cairo_fill(cr);
        cairo_append_path(cr, bar);
        cairo_clip(cr);
        // Candy stripes.
        for (int x = -40; x < 400; x += 22)
        {
            cairo_new_path(cr);
            cairo_move_to(cr, x, 36);
            cairo_line_to(cr, x + 11, 36);
            cairo_line_to(cr, x + 29, 4);
            cairo_line_to(cr, x + 18, 4);
            cairo_close_path(cr);
            Draw::SetColor(cr, Draw::Grey(1), 0.16);
            cairo_fill(cr);
        }
        cairo_new_path(cr);
        cairo_rectangle(cr, 0, 5, 380, 13);
        Draw::Linear(cr, 0, 5, 0, 18, {{0, Draw::Grey(1), 0.55}, {1, Draw::Grey(1), 0.1}});
        cairo_fill(cr);
        cairo_new_path(cr);
        cairo_rectangle(cr, 0, 27, 380, 8);
        Draw::Linear(cr, 0, 27, 0, 35, {{0, Palette::ink, 0}, {1, Palette::ink, 0.3}});
        cairo_fill(cr);
        cairo_reset_clip(cr);
        cairo_path_destroy(bar);
        kit.Save("Textures\\SpeedBar", *c);
    }
    {
        auto c = kit.Begin("Textures\\SpeedBarOverlay");
        cairo_t* cr = c->Cr();
        cairo_new_path(cr);
        // The glass overlay is drawn in its own image, with its outline at 1.5 px. The bar image's
        // fill starts at x 13, so the two only line up once they are placed on screen.
        Draw::RoundedRect(cr, 1.5, 1.5, 355, 31, 15);
        cairo_set_line_width(cr, 3);
        Draw::SetColor(cr, Palette::ink);
        cairo_stroke(cr);
        cairo_new_path(cr);
        Draw::RoundedRect(cr, 8, 4, 341, 9, 4.5);
        Draw::Linear(cr, 0, 4, 0, 13, {{0, Draw::Grey(1), 0.55}, {1, Draw::Grey(1), 0.08}});
        cairo_fill(cr);
        cairo_new_path(cr);
        Draw::RoundedRect(cr, 3, 3, 352, 28, 13.5);
        cairo_set_line_width(cr, 1.2);
        Draw::SetColor(cr, Draw::Grey(1), 0.45);
        cairo_stroke(cr);
        // Marks at the two warning levels of the bar.
        for (double at : {0.68, 1.0})
        {
            // For the 0.68 level the mark is at 1 + 354 * 0.68 = 241.7. The full mark would be at
            // 355, but it is drawn 6 px further in, at 349, and it is red where the other is
            // yellow.
            const double x = 1 + 354 * at - (at == 1.0 ? 6 : 0);
            cairo_new_path(cr);
            cairo_move_to(cr, x, 2);
            cairo_line_to(cr, x, 8);
            cairo_move_to(cr, x, 26);
            cairo_line_to(cr, x, 32);
            cairo_set_line_width(cr, 2);
            Draw::SetColor(cr, at == 1.0 ? Rgb{1, 0.3, 0.3} : Rgb{1, 0.9, 0.3}, 0.9);
            cairo_stroke(cr);
        }
        kit.Save("Textures\\SpeedBarOverlay", *c);
    }
}

void Lock(TextureKit& kit)
{
    auto c = kit.Begin("Textures\\Lock");
    cairo_t* cr = c->Cr();
    auto body = [](cairo_t* k) { Draw::RoundedRect(k, 11, 27, 42, 33, 8); };
    // The shadow is drawn under the body only, not under the shackle.
    Draw::Shadow(*c, body, 1, 3, 3, Palette::ink, 0.6);
    // Shackle.
    cairo_new_path(cr);
    cairo_move_to(cr, 20, 30);
    cairo_line_to(cr, 20, 20);
    cairo_arc(cr, 32, 20, 12, M_PI, 2 * M_PI);
    cairo_line_to(cr, 44, 30);
    cairo_set_line_width(cr, 9);
    Draw::SetColor(cr, Palette::ink);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 5.5);
    Draw::Linear(cr, 18, 6, 46, 30, {{0, {0.97, 0.98, 1}}, {0.5, {0.72, 0.76, 0.85}}, {1, {0.45, 0.5, 0.62}}});
    cairo_stroke(cr);
    Draw::Jelly j{{1, 0.88, 0.4}, {0.82, 0.5, 0.08}};
    j.outlineWidth = 2.6;
    j.gloss = 0.5;
    Draw::JellyShape(cr, body, 11, 27, 42, 33, j);
    // Keyhole.
    cairo_new_path(cr);
    cairo_arc(cr, 32, 40, 4.5, 0, 2 * M_PI);
    cairo_move_to(cr, 29.5, 42);
    cairo_line_to(cr, 34.5, 42);
    cairo_line_to(cr, 36, 52);
    cairo_line_to(cr, 28, 52);
    cairo_close_path(cr);
    Draw::SetColor(cr, Palette::ink);
    cairo_fill(cr);
    // Four rivets sit 5.5 px inside the body's corners, at x 16.5 and 47.5 and y 32.5 and 54.5.
    for (double x : {16.5, 47.5})
        for (double y : {32.5, 54.5})
        {
            cairo_new_path(cr);
            cairo_arc(cr, x, y, 1.8, 0, 2 * M_PI);
            Draw::SetColor(cr, Palette::goldLight);
            cairo_fill_preserve(cr);
            cairo_set_line_width(cr, 0.8);
            Draw::SetColor(cr, Palette::ink);
            cairo_stroke(cr);
        }
    kit.Save("Textures\\Lock", *c);
}

void DialogBox(TextureKit& kit)
{
    auto c = kit.Begin("Textures\\DialogBox");
    cairo_t* cr = c->Cr();
    // Three gloobs peek over the top edge.
    const int colours[3] = {0, 4, 7};
    const double xs[3] = {112, 200, 288};
    // The gloobs are painted before the panel. Each is centred at y 38, and the panel starts at y
    // 52, so it covers their lower part. The faces are drawn after the panel so that they stay on
    // top.
    for (int k = 0; k < 3; ++k)
    {
        const FurBall ball(600 + k, 27, 8);
        FurPose pose;
        pose.squat = 0.02 * k;
        ball.PaintTinted(*c, xs[k], 38, pose, Palette::base[colours[k]], Palette::highlight[colours[k]]);
    }
    Draw::PanelStyle style;
    style.trimInset = 9;
    Draw::RoundPanel(*c, 8, 52, 384, 400, 34, style);
    for (int k = 0; k < 3; ++k)
    {
        const double s = 0.95;
        // The same 43.5 and 61 offsets, scaled here by 0.95, place each face relative to its
        // gloob's centre. The extra 8 px moves the faces down.
        GloobFace::Eyes(cr, k % 4, k, 90, 0.9, xs[k] - 43.5 * s, 36 - 61 * s + 8, s);
    }
    // A faint pattern of dots inside the trim.
    cairo_save(cr);
    cairo_new_path(cr);
    Draw::RoundedRect(cr, 20, 64, 360, 376, 26);
    cairo_clip(cr);
    // The dots form a 20 x 20 grid with a 22 px pitch, and every odd row is shifted 11 px. The
    // grid is larger than the clip, which cuts it to the rounded area just inside the trim.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
        {
            cairo_new_path(cr);
            cairo_arc(cr, 22 + x * 22 + (y % 2) * 11, 70 + y * 22, 3, 0, 2 * M_PI);
            Draw::SetColor(cr, Draw::Grey(1), 0.04);
            cairo_fill(cr);
        }
    cairo_restore(cr);
    kit.Save("Textures\\DialogBox", *c);
}

void NoMoves(TextureKit& kit)
{
    {
        auto c = kit.Begin("Textures\\scrambulatordot");
        cairo_t* cr = c->Cr();
        Draw::PanelStyle style;
        style.top = Draw::Mix(Palette::berry, Draw::Grey(1), 0.25);
        style.bottom = Palette::berryDark;
        style.trimInset = 7;
        // The trim ellipse is 7 px smaller than the blob on each axis (124 against 117 and 92
        // against 85), which matches style.trimInset.
        auto blob = [](cairo_t* k) { Draw::Ellipse(k, 130, 102, 124, 92); };
        auto trim = [](cairo_t* k) { Draw::Ellipse(k, 130, 102, 117, 85); };
        Draw::Panel(*c, blob, trim, 6, 10, 248, 184, style);
        TextStyle title = Label(2.4);
        title.top = {1, 1, 1};
        title.bottom = {1, 0.9, 0.6};
        Lettering::Draw(*c, kit.Say("NO MORE MOVES!"), 130, 36, 19, 176, title);
        // The well for the count of scrambles left (the digit goes at (82, 52), 40 x 50).
        cairo_new_path(cr);
        // The disc spans x 75 to 129 and y 51 to 105, so the digit box (82, 52, 40 x 50) fits
        // inside it. The rim gradient's end points are the disc's top and bottom.
        cairo_arc(cr, 102, 78, 27, 0, 2 * M_PI);
        Draw::SetColor(cr, Palette::glassDark, 0.85);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 2.5);
        Draw::Linear(cr, 0, 51, 0, 105, {{0, Palette::ink}, {1, Palette::goldLight}});
        cairo_stroke(cr);
        Lettering::Draw(*c, kit.Say("SCRAMBLES"), 178, 70, 13, 84, Label(1.6));
        Lettering::Draw(*c, kit.Say("LEFT"), 178, 90, 13, 84, Label(1.6));
        // Three worried little gloobs along the bottom.
        for (int k = 0; k < 3; ++k)
        {
            // The gloobs are centred at x 92, 130 and 168, with the middle one 4 px lower. They
            // use colours 1, 4 and 7.
            const double x = 92 + k * 38, y = 146 + (k == 1 ? 4 : 0);
            const FurBall ball(900 + k, 13, 4);
            ball.PaintTinted(*c, x, y, FurPose{}, Palette::base[k * 3 + 1], Palette::highlight[k * 3 + 1]);
            // The face scale is 13 / 28, the ratio of this FurBall's 13 to the 28 given to the
            // regular gloob bodies.
            const double s = 13 / 28.0;
            GloobFace::Eyes(cr, k, k + 1, -90, 1.0, x - 42 * s, y - 44 * s, s);
        }
        kit.Save("Textures\\scrambulatordot", *c);
    }
    {
        auto c = kit.Begin("Textures\\scrambulatorbuttonbg");
        cairo_t* cr = c->Cr();
        Draw::PanelStyle style;
        style.trimInset = 5;
        Draw::RoundPanel(*c, 4, 4, 230, 70, 35, style);
        for (double x : {20.0, 218.0})
        {
            cairo_new_path(cr);
            cairo_arc(cr, x, 39, 5, 0, 2 * M_PI);
            // The two rivets sit at mid-height of the 70 px plate (y 39), 16 px in from each end.
            Draw::Radial(cr, x - 1.5, 37.5, 0.5, x, 39, 5, {{0, Palette::goldLight}, {1, Palette::goldDark}});
            cairo_fill_preserve(cr);
            cairo_set_line_width(cr, 1.4);
            Draw::SetColor(cr, Palette::ink);
            cairo_stroke(cr);
        }
        kit.Save("Textures\\scrambulatorbuttonbg", *c);
    }
    {
        auto c = kit.Begin("Textures\\scrambulator_arrow");
        auto arrow = [](cairo_t* k) {
            // The arrow has a shaft from x 5 to 32, 14 px tall, and a head from x 32 to 59
            // spanning y 6 to 42. The box given to JellyShape is exactly these extents.
            cairo_move_to(k, 5, 17);
            cairo_line_to(k, 32, 17);
            cairo_line_to(k, 32, 6);
            cairo_line_to(k, 59, 24);
            cairo_line_to(k, 32, 42);
            cairo_line_to(k, 32, 31);
            cairo_line_to(k, 5, 31);
            cairo_close_path(k);
        };
        Draw::Shadow(*c, arrow, 1, 2, 2, Palette::ink, 0.5);
        Draw::Jelly j{Palette::goldLight, Palette::goldDark};
        j.outlineWidth = 2.4;
        Draw::JellyShape(c->Cr(), arrow, 5, 6, 54, 36, j);
        kit.Save("Textures\\scrambulator_arrow", *c);
    }
}

void OptionParts(TextureKit& kit)
{
    {
        auto c = kit.Begin("Textures\\ProfileBox");
        Draw::Well(c->Cr(), 3, 54, 244, 94, 10, 0.88);
        cairo_t* cr = c->Cr();
        // Three divider lines at y 83, 103 and 123 split the well into rows.
        for (int i = 1; i < 4; ++i)
        {
            cairo_new_path(cr);
            cairo_move_to(cr, 10, 63 + 20 * i);
            cairo_line_to(cr, 240, 63 + 20 * i);
            cairo_set_line_width(cr, 1);
            Draw::SetColor(cr, Palette::plumLight, 0.25);
            cairo_stroke(cr);
        }
        kit.Save("Textures\\ProfileBox", *c);
    }
    {
        auto c = kit.Begin("Textures\\OptionDisplayBox");
        Lettering::Draw(*c, kit.Say("RESOLUTION"), 71, 10, 11, 130, Label(1.6));
        Draw::Well(c->Cr(), 2, 20, 138, 86, 8, 0.88);
        kit.Save("Textures\\OptionDisplayBox", *c);
    }
    {
        auto c = kit.Begin("Textures\\OptionSliderbar");
        cairo_t* cr = c->Cr();
        Draw::Well(cr, 3, 5, 164, 10, 5, 0.9);
        // There are 11 ticks 13.5 px apart, from x 17.5 to 152.5. Ticks 0, 5 and 10 are 1 px
        // longer than the rest. The half-pixel x puts each 1 px line on a single column of pixels.
        for (int k = 0; k <= 10; ++k)
        {
            const double x = 17.5 + 13.5 * k;
            cairo_new_path(cr);
            cairo_move_to(cr, x, 16.5);
            cairo_line_to(cr, x, k % 5 ? 18.5 : 19.5);
            cairo_set_line_width(cr, 1);
            Draw::SetColor(cr, Palette::goldLight, 0.7);
            cairo_stroke(cr);
        }
        kit.Save("Textures\\OptionSliderbar", *c);
    }
    {
        auto c = kit.Begin("Textures\\SliderThumb");
        cairo_t* cr = c->Cr();
        auto knob = [](cairo_t* k) { Draw::RoundedRect(k, 2, 1.5, 22, 17, 6); };
        Draw::Jelly j{Palette::goldLight, Palette::goldDark};
        j.outlineWidth = 2;
        Draw::JellyShape(cr, knob, 2, 1.5, 22, 17, j);
        for (double x : {9.0, 13.0, 17.0})
        {
            cairo_new_path(cr);
            cairo_move_to(cr, x, 6);
            cairo_line_to(cr, x, 14);
            cairo_set_line_width(cr, 1.2);
            Draw::SetColor(cr, Palette::goldDark);
            cairo_stroke(cr);
        }
        kit.Save("Textures\\SliderThumb", *c);
    }
    {
        auto c = kit.Begin("Textures\\UpdateArrow");
        cairo_t* cr = c->Cr();
        // Two identical chevrons, the second shifted 14 px to the right, overlap to form a double
        // arrow. Each is filled and outlined before the next is drawn.
        for (int k = 0; k < 2; ++k)
        {
            cairo_new_path(cr);
            const double x = 6 + k * 14;
            cairo_move_to(cr, x, 3);
            cairo_line_to(cr, x + 9, 3);
            cairo_line_to(cr, x + 19, 13);
            cairo_line_to(cr, x + 9, 23);
            cairo_line_to(cr, x, 23);
            cairo_line_to(cr, x + 10, 13);
            cairo_close_path(cr);
            Draw::Linear(cr, 0, 3, 0, 23, {{0, {1, 0.6, 0.2}}, {1, {0.85, 0.25, 0.05}}});
            cairo_fill_preserve(cr);
            cairo_set_line_width(cr, 1.6);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            Draw::SetColor(cr, Palette::ink);
            cairo_stroke(cr);
        }
        kit.Save("Textures\\UpdateArrow", *c);
    }
    {
        auto c = kit.Begin("Textures\\mindbendermini_select");
        cairo_t* cr = c->Cr();
        cairo_new_path(cr);
        // A wide, faint ring is drawn under a crisp 2.5 px ring of the same radius, which gives a
        // glow.
        cairo_arc(cr, 20, 20, 17, 0, 2 * M_PI);
        cairo_set_line_width(cr, 6);
        Draw::SetColor(cr, {1, 0.9, 0.3}, 0.35);
        cairo_stroke(cr);
        cairo_new_path(cr);
        cairo_arc(cr, 20, 20, 17, 0, 2 * M_PI);
        cairo_set_line_width(cr, 2.5);
        Draw::SetColor(cr, {1, 0.95, 0.5});
        cairo_stroke(cr);
        // Four small sparkles sit on the ring at 45, 135, 225 and 315 degrees. For example, the
        // first is at 20 + cos(45 deg) * 17, which is about 32.0 on both axes.
        for (int k = 0; k < 4; ++k)
        {
            const double a = M_PI / 4 + k * M_PI / 2;
            cairo_new_path(cr);
            Draw::Star(cr, 20 + std::cos(a) * 17, 20 + std::sin(a) * 17, 4, 4.5, 1.2);
            Draw::SetColor(cr, Draw::Grey(1));
            cairo_fill(cr);
        }
        kit.Save("Textures\\mindbendermini_select", *c);
    }
    {
        auto c = kit.Begin("Textures\\mindbendermini_check");
        cairo_t* cr = c->Cr();
        cairo_new_path(cr);
        cairo_move_to(cr, 10, 21);
        cairo_line_to(cr, 17, 29);
        cairo_line_to(cr, 31, 10);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_width(cr, 9);
        Draw::SetColor(cr, Palette::ink);
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, 5);
        Draw::SetColor(cr, {0.35, 0.95, 0.4});
        cairo_stroke(cr);
        kit.Save("Textures\\mindbendermini_check", *c);
    }
    {
        auto c = kit.Begin("Textures\\mainmenucontext");
        Draw::PanelStyle style;
        style.trimInset = 6;
        Draw::RoundPanel(*c, 6, 6, 348, 104, 30, style);
        kit.Save("Textures\\mainmenucontext", *c);
    }
}

void Doors(TextureKit& kit)
{
    const ManifestEntry& e = kit.Entry("Textures\\LevelupDoors");
    auto strip = kit.Begin("Textures\\LevelupDoors");
    const double w = e.FrameWidth(), h = e.height;
    for (int f = 0; f < 2; ++f)
    {
        Canvas door(static_cast<int>(w), static_cast<int>(h));
        cairo_t* cr = door.Cr();
        // Each door is drawn as if it were the whole pair, then cut to its half,
        // so the emblem across the seam lines up when they meet.
        cairo_translate(cr, 0, f == 0 ? 0 : -h);
        const double total = 2 * h;
        cairo_save(cr);
        cairo_rectangle(cr, 0, f == 0 ? 0 : h, w, h);
        cairo_clip(cr);
        cairo_new_path(cr);
        cairo_rectangle(cr, 0, 0, w, total);
        Draw::Linear(cr, 0, 0, w, total, {{0, Draw::Mix(Palette::plumLight, Palette::plum, 0.3)}, {1, Palette::plumDark}});
        cairo_fill(cr);
        // Horizontal panels with bevels.
        for (int k = 0; k < 10; ++k)
        {
            // Panels start every 50 px from y 14 and are 36 px tall. All ten together run from y
            // 14 to 500 in pair coordinates, and each frame shows only those in its half.
            const double y = 14 + k * 50;
            cairo_new_path(cr);
            Draw::RoundedRect(cr, 22, y, w - 44, 36, 8);
            Draw::Linear(cr, 0, y, 0, y + 36, {{0, Draw::Grey(1), 0.1}, {1, Palette::ink, 0.18}});
            cairo_fill_preserve(cr);
            cairo_set_line_width(cr, 1.5);
            Draw::SetColor(cr, Palette::ink, 0.35);
            cairo_stroke(cr);
        }
        // Seam and the medallion across it.
        cairo_new_path(cr);
        // The medallion is centred on the seam at y = h, so each door shows one half of it. The
        // ink disc is 4 px larger than the gold disc and forms its rim.
        cairo_arc(cr, w / 2, h, 70, 0, 2 * M_PI);
        Draw::SetColor(cr, Palette::ink);
        cairo_fill(cr);
        cairo_new_path(cr);
        cairo_arc(cr, w / 2, h, 66, 0, 2 * M_PI);
        Draw::Radial(cr, w / 2 - 20, h - 25, 5, w / 2, h, 66, {{0, Palette::goldLight}, {0.6, Palette::gold}, {1, Palette::goldDark}});
        cairo_fill(cr);
        Draw::BevelStar(cr, w / 2, h + 3, 48, 21, {1, 1, 0.85}, Palette::goldDark, Palette::ink, 2.5);
        cairo_new_path(cr);
        // The seam line stops 66 px either side of the centre, at the medallion's gold edge.
        cairo_move_to(cr, 0, h);
        cairo_line_to(cr, w / 2 - 66, h);
        cairo_move_to(cr, w / 2 + 66, h);
        cairo_line_to(cr, w, h);
        cairo_set_line_width(cr, 3);
        Draw::SetColor(cr, Palette::ink);
        cairo_stroke(cr);
        // Edge trim where the door meets the seam and the frame.
        cairo_new_path(cr);
        // This rectangle covers the whole pair height, so each door gets the trim on its outer
        // edges and its sides. The trim is cut off at the seam by the clip.
        cairo_rectangle(cr, 1.5, 1.5, w - 3, total - 3);
        cairo_set_line_width(cr, 3);
        Draw::SetColor(cr, Palette::ink);
        cairo_stroke(cr);
        cairo_restore(cr);
        // Frame f is placed f * w px from the left, so the top door sits first in the strip and
        // the bottom door second.
        strip->Stamp(door, f * w, 0);
    }
    kit.Save("Textures\\LevelupDoors", *strip);
}

void LoadBar(TextureKit& kit)
{
    auto c = kit.Begin("Textures\\TitleScreen_Loadbar2");
    cairo_t* cr = c->Cr();
    auto bar = [](cairo_t* k) { Draw::RoundedRect(k, 3, 4, 492, 32, 16); };
    Draw::Jelly j{{1, 0.55, 0.75}, {0.85, 0.2, 0.5}};
    j.outlineWidth = 3;
    j.gloss = 0;
    Draw::JellyShape(cr, bar, 3, 4, 492, 32, j);
    cairo_save(cr);
    // The clip reuses the same rounded shape as the jelly, so the stripes and the highlight stay
    // within the bar's rounded ends.
    bar(cr);
    cairo_clip(cr);
    // Stripes repeat every 28 px, each a slanted band 14 px wide, starting at x = -40 so that the
    // left end is covered.
    for (int x = -40; x < 540; x += 28)
    {
        cairo_new_path(cr);
        cairo_move_to(cr, x, 36);
        cairo_line_to(cr, x + 14, 36);
        cairo_line_to(cr, x + 36, 4);
        cairo_line_to(cr, x + 22, 4);
        cairo_close_path(cr);
        Draw::SetColor(cr, Draw::Grey(1), 0.3);
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    Draw::RoundedRect(cr, 12, 7, 474, 11, 5.5);
    Draw::Linear(cr, 0, 7, 0, 18, {{0, Draw::Grey(1), 0.7}, {1, Draw::Grey(1), 0.15}});
    cairo_fill(cr);
    cairo_restore(cr);
    // The outline is stroked after the clip is restored, so it sits on top of the stripes and is
    // not cut in half by the clip.
    cairo_new_path(cr);
    bar(cr);
    cairo_set_line_width(cr, 3);
    Draw::SetColor(cr, Palette::ink);
    cairo_stroke(cr);
    kit.Save("Textures\\TitleScreen_Loadbar2", *c);
}
} // namespace

int main(int argc, char** argv)
{
    TextureKit kit("hud", argc, argv);
    // If the kit does not report Ok, the program exits with 1 before painting anything.
    if (!kit.Ok())
        return 1;
    Border(kit);
    Bottle(kit);
    Marquee(kit);
    MindbenderGadget(kit);
    SideTabs(kit);
    SpeedBar(kit);
    Lock(kit);
    DialogBox(kit);
    NoMoves(kit);
    OptionParts(kit);
    Doors(kit);
    LoadBar(kit);
    // The exit code is whatever Finish returns once all the images have been painted.
    return kit.Finish();
}
