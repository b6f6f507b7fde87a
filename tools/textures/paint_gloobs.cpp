// paint_gloobs: paints the bodies of the gloobs and of the zen spirits.
//
// Input:  the texture manifest (names, sizes, frame counts of the "gloobs" kit).
// Output: the gloob body and shine strips (idle wobble and squash frames),
//         the fat gloob strips, the rainbow gloob, the naked gloob, the pop
//         splash, fur tufts, the gem pieces of the bonus mode, mini gloobs,
//         the zen spirit strips, stamps and squeezers, and the big sad gloob,
//         as PNG files below the program folder.
// Limits: frame layouts are fixed here (20 idle + 4 x 10 squash frames for
//         gloobs, 10 + 4 x 5 for fat gloobs); art is seeded and deterministic.

#include "Draw.h"
#include "FurBall.h"
#include "GloobFace.h"
#include "Rng.h"
#include "TextureKit.h"

#include <cmath>
#include <string>

namespace
{
// Idle frame f of a 20-step wobble: the body sinks and widens with the same
// curve that bobs the eyes, and the fur sways once around the loop.
FurPose IdlePose(double phase)
{
    FurPose p;
    p.squat = 0.055 * std::sin(phase * 8.1825 * M_PI / 180.0);
    p.sway = phase * 2 * M_PI / 20.0;
    return p;
}

// Squash frames: direction 0 down, 1 left, 2 right, 3 up; amount 0..1.
FurPose SquashPose(int direction, double amount)
{
    static const double dirs[4][2] = {{0, 1}, {-1, 0}, {1, 0}, {0, -1}};
    FurPose p;
    p.dirX = dirs[direction][0];
    p.dirY = dirs[direction][1];
    p.stretch = amount;
    return p;
}

// The pose of frame i of a strip with `idle` idle frames and four runs of `run` squash frames.
FurPose StripPose(int i, int idle, int run)
{
    if (i < idle)
        return IdlePose(i * 20.0 / idle);
    const int k = i - idle;
    return SquashPose(k / run, (k % run) / double(run - 1));
}

enum class Layer
{
    Body,
    Shine,
    Rainbow
};

// Paints a body strip frame by frame, each frame softened at its edges.
void BodyStrip(TextureKit& kit, const std::string& name, const FurBall& ball, int idle, int run, Layer layer)
{
    const ManifestEntry& e = kit.Entry(name);
    auto strip = kit.Begin(name);
    const int fw = e.FrameWidth();
    for (int i = 0; i < e.frames; ++i)
    {
        Canvas frame(fw, e.height);
        const FurPose pose = StripPose(i, idle, run);
        const double c = fw / 2.0;
        if (layer == Layer::Body)
            ball.PaintBody(frame.Cr(), c, c, pose);
        else if (layer == Layer::Shine)
            ball.PaintShine(frame.Cr(), c, c, pose);
        else
            ball.PaintRainbow(frame, c, c, pose);
        frame.FadeEdges(2);
        strip->Stamp(frame, i * fw, 0);
    }
    kit.Save(name, *strip);
}

void NakedGloob(TextureKit& kit)
{
    auto c = kit.Begin("Textures\\nakedgloob");
    cairo_t* cr = c->Cr();
    const double cx = 32, cy = 32, rx = 26, ry = 24;
    Draw::Shadow(*c, [&](cairo_t* k) { Draw::Ellipse(k, cx, cy + 2, rx, ry); }, 0, 1, 2, Palette::ink, 0.25);
    cairo_new_path(cr);
    Draw::Ellipse(cr, cx, cy, rx, ry);
    Draw::Radial(cr, cx - 9, cy - 10, 2, cx, cy, 27,
                 {{0, {1.0, 0.93, 0.9}}, {0.6, {0.98, 0.78, 0.76}}, {1, {0.86, 0.58, 0.6}}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.2);
    Draw::SetColor(cr, {0.55, 0.3, 0.35}, 0.8);
    cairo_stroke(cr);
    // Goose bumps and a few stubborn hairs.
    Rng rng(404);
    for (int i = 0; i < 26; ++i)
    {
        const double a = rng.Range(0, 2 * M_PI), r = std::sqrt(rng.Real()) * 0.85;
        const double x = cx + std::cos(a) * rx * r, y = cy + std::sin(a) * ry * r;
        if (y > cy + 2 && std::abs(x - cx) < 16)
            continue; // keep the eye area clean
        cairo_new_path(cr);
        cairo_arc(cr, x, y, rng.Range(0.6, 1.1), 0, 2 * M_PI);
        Draw::SetColor(cr, {0.8, 0.5, 0.52}, 0.55);
        cairo_fill(cr);
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    const double hairs[3][4] = {{30, 8, 27, 1}, {33, 8, 35, 0}, {36, 9, 40, 3}};
    for (const auto& h : hairs)
    {
        cairo_move_to(cr, h[0], h[1]);
        cairo_curve_to(cr, h[0], h[1] - 3, h[2], h[3] + 3, h[2], h[3]);
    }
    cairo_set_line_width(cr, 1.1);
    Draw::SetColor(cr, {0.45, 0.3, 0.3});
    cairo_stroke(cr);
    // Gloss.
    cairo_new_path(cr);
    Draw::Ellipse(cr, cx - 9, cy - 11, 9, 5.5);
    Draw::SetColor(cr, Draw::Grey(1), 0.5);
    cairo_fill(cr);
    kit.Save("Textures\\nakedgloob", *c);
}

// A tuft of fur strands fanning out from (x, y) towards the angle.
void Tuft(cairo_t* cr, Rng& rng, double x, double y, double angle, double len, double alpha)
{
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    const int n = 5 + rng.Below(3);
    for (int i = 0; i < n; ++i)
    {
        const double a = angle + rng.Range(-0.6, 0.6);
        const double l = len * rng.Range(0.6, 1.0);
        const double bend = rng.Range(-0.25, 0.25) * l;
        cairo_new_path(cr);
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x + std::cos(a) * l * 0.5 - std::sin(a) * bend, y + std::sin(a) * l * 0.5 + std::cos(a) * bend,
                       x + std::cos(a) * l, y + std::sin(a) * l, x + std::cos(a) * l, y + std::sin(a) * l);
        cairo_set_line_width(cr, rng.Range(2.6, 4.6));
        Draw::SetColor(cr, Draw::Grey(rng.Range(0.72, 1.0)), alpha);
        cairo_stroke(cr);
    }
}

void Splode(TextureKit& kit)
{
    const FurBall ball(7001, 40, 22);
    kit.PaintFrames("Textures\\Gloob-Splode", [&](cairo_t* cr, int f, double fw, double fh) {
        const double t = (f + 0.7) / 8.0;
        const double cx = fw / 2, cy = fh / 2;
        const double fade = std::max(0.1, std::pow(1 - t, 1.1));
        // Flash of the pop in the first frames.
        if (f < 3)
        {
            cairo_new_path(cr);
            cairo_arc(cr, cx, cy, 50 + 40 * t, 0, 2 * M_PI);
            Draw::Radial(cr, cx, cy, 0, cx, cy, 50 + 40 * t,
                         {{0, Draw::Grey(1), 0.9 * (1 - f / 3.0)}, {0.6, Draw::Grey(1), 0.5 * (1 - f / 3.0)}, {1, Draw::Grey(1), 0}});
            cairo_fill(cr);
        }
        // The fur coat bursting outwards, thinning as it goes.
        if (f < 5)
            ball.PaintLooseFur(cr, cx, cy, 0.7 + 1.5 * t, 0.9 * std::pow(1 - t, 1.6));
        // Tufts of fur flying out, tumbling a little and falling.
        Rng rng(7002);
        for (int i = 0; i < 18; ++i)
        {
            const double a = 2 * M_PI * (i + rng.Real() * 0.8) / 18;
            const double speed = rng.Range(0.55, 1.0);
            const double d = 20 + 100 * speed * (1 - std::pow(1 - t, 1.8));
            const double x = cx + std::cos(a) * d, y = cy + std::sin(a) * d + 26 * t * t;
            Rng tuft(7100 + i);
            Tuft(cr, tuft, x, y, a + M_PI + t * rng.Range(-2, 2), rng.Range(16, 28) * (1 - 0.3 * t), fade);
        }
        // A few round droplets of goo.
        for (int i = 0; i < 10; ++i)
        {
            const double a = rng.Range(0, 2 * M_PI), speed = rng.Range(0.5, 1.0);
            const double d = 16 + 90 * speed * t;
            const double x = cx + std::cos(a) * d, y = cy + std::sin(a) * d + 30 * t * t;
            const double r = rng.Range(3, 6) * (1 - 0.5 * t);
            cairo_new_path(cr);
            cairo_arc(cr, x, y, r, 0, 2 * M_PI);
            Draw::Radial(cr, x - r * 0.3, y - r * 0.3, 0, x, y, r,
                         {{0, Draw::Grey(1), fade}, {1, Draw::Grey(0.75), fade}});
            cairo_fill(cr);
        }
    });
}

void Fuzz(TextureKit& kit)
{
    kit.PaintFrames("Textures\\fuzz", [](cairo_t* cr, int, double, double) {
        Rng rng(31);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (int i = 0; i < 9; ++i)
        {
            const double a = -M_PI / 2 + rng.Range(-0.9, 0.9);
            const double len = rng.Range(6, 8.5);
            const double x0 = 8 + rng.Range(-1, 1), y0 = 12.5;
            const double bend = rng.Range(-2, 2);
            cairo_new_path(cr);
            cairo_move_to(cr, x0, y0);
            cairo_curve_to(cr, x0 + std::cos(a) * len * 0.5 + bend, y0 + std::sin(a) * len * 0.5,
                           x0 + std::cos(a) * len + bend, y0 + std::sin(a) * len, x0 + std::cos(a) * len + bend,
                           y0 + std::sin(a) * len);
            cairo_set_line_width(cr, rng.Range(1.0, 1.8));
            Draw::SetColor(cr, Draw::Grey(rng.Range(0.7, 1.0)), 0.95);
            cairo_stroke(cr);
        }
        cairo_new_path(cr);
        cairo_arc(cr, 8, 12.5, 2.2, 0, 2 * M_PI);
        Draw::SetColor(cr, Draw::Grey(0.85));
        cairo_fill(cr);
    });
}

// A faceted gem: outer polygon, a flat table and shaded facets between them.
void Gem(cairo_t* cr, int colour, double cx, double cy)
{
    struct Shape
    {
        int corners;
        double radius, rotation, squashY;
    };
    // Each colour has its own cut, so the gems differ in shape as well as colour.
    const Shape shapes[8] = {
        {12, 31, 0, 1.0},  // red: round brilliant
        {8, 32, 22.5, 0.8}, // green: emerald cut
        {4, 34, 45, 1.0},  // blue: square
        {6, 32, 30, 1.0},  // orange: hexagon
        {4, 35, 0, 1.0},   // yellow: diamond
        {3, 36, 0, 1.0},   // purple: triangle
        {10, 30, 0, 1.0},  // white: round
        {5, 33, 0, 1.0},   // teal: pentagon
    };
    const Shape& s = shapes[colour];
    const Rgb base = Palette::base[colour];
    const Rgb hi = Palette::highlight[colour];
    const Rgb dark = Draw::Mix(base, Draw::Grey(0), 0.55);
    const double oy = colour == 5 ? 5 : 0; // a triangle sits a little low to look centred
    std::vector<std::pair<double, double>> outer, inner;
    for (int k = 0; k < s.corners; ++k)
    {
        const double a = (s.rotation - 90 + 360.0 * k / s.corners) * M_PI / 180.0;
        outer.push_back({cx + std::cos(a) * s.radius, cy + oy + std::sin(a) * s.radius * s.squashY});
        inner.push_back({cx + std::cos(a) * s.radius * 0.55 - 2, cy + oy + std::sin(a) * s.radius * 0.55 * s.squashY - 2});
    }
    // Facets, each shaded by how much it faces the light at the top left.
    for (int k = 0; k < s.corners; ++k)
    {
        const int n = (k + 1) % s.corners;
        const double mx = (outer[k].first + outer[n].first) / 2 - cx;
        const double my = (outer[k].second + outer[n].second) / 2 - cy;
        const double len = std::hypot(mx, my);
        const double facing = len > 0 ? (-0.6 * mx - 0.8 * my) / len : 0;
        const double t = 0.5 + 0.5 * facing;
        cairo_new_path(cr);
        cairo_move_to(cr, outer[k].first, outer[k].second);
        cairo_line_to(cr, outer[n].first, outer[n].second);
        cairo_line_to(cr, inner[n].first, inner[n].second);
        cairo_line_to(cr, inner[k].first, inner[k].second);
        cairo_close_path(cr);
        Draw::SetColor(cr, t > 0.5 ? Draw::Mix(base, hi, (t - 0.5) * 2) : Draw::Mix(dark, base, t * 2));
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 0.8);
        Draw::SetColor(cr, Draw::Grey(1), 0.25);
        cairo_stroke(cr);
    }
    // Table.
    cairo_new_path(cr);
    for (int k = 0; k < s.corners; ++k)
        (k == 0 ? cairo_move_to : cairo_line_to)(cr, inner[k].first, inner[k].second);
    cairo_close_path(cr);
    Draw::Linear(cr, cx - 20, cy - 20, cx + 20, cy + 20, {{0, Draw::Mix(hi, Draw::Grey(1), 0.5)}, {1, base}});
    cairo_fill(cr);
    // Outline.
    cairo_new_path(cr);
    for (int k = 0; k < s.corners; ++k)
        (k == 0 ? cairo_move_to : cairo_line_to)(cr, outer[k].first, outer[k].second);
    cairo_close_path(cr);
    cairo_set_line_width(cr, 2.2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Draw::SetColor(cr, Draw::Mix(dark, Draw::Grey(0), 0.5));
    cairo_stroke(cr);
    // Sparkle.
    cairo_new_path(cr);
    Draw::Star(cr, cx - s.radius * 0.38, cy - s.radius * 0.4 + oy, 4, 7, 1.6);
    Draw::SetColor(cr, Draw::Grey(1), 0.9);
    cairo_fill(cr);
}

void BeGloobs(TextureKit& kit)
{
    kit.PaintFrames("Textures\\bonus\\BeGloobs", [](cairo_t* cr, int f, double fw, double fh) {
        Gem(cr, f, fw / 2, fh / 2);
        // Little eyes: the gems are gloobs in disguise.
        const double s = 0.55;
        GloobFace::Eyes(cr, 0, 0, 90, 0.3, fw / 2 - 43.5 * s, fh / 2 + 6 - 61 * s, s);
    });
}

void MiniGloobs(TextureKit& kit)
{
    const FurBall ball(55, 6.3, 2.3);
    const ManifestEntry& e = kit.Entry("Textures\\MiniGloobs");
    auto strip = kit.Begin("Textures\\MiniGloobs");
    for (int f = 0; f < e.frames; ++f)
    {
        Canvas frame(e.FrameWidth(), e.height);
        ball.PaintTinted(frame, 9, 9, FurPose{}, Palette::base[f], Palette::highlight[f]);
        GloobFace::MiniEyes(frame.Cr(), 9, 11);
        frame.FadeEdges(1);
        strip->Stamp(frame, f * e.FrameWidth(), 0);
    }
    kit.Save("Textures\\MiniGloobs", *strip);
}

// Zen spirits: a rounder, silkier gloob.
void ZenStrips(TextureKit& kit)
{
    const FurBall ball(9090, 20, 6);
    const double scales[4] = {0.4, 0.68, 0.9, 1.0};
    const std::string names[3] = {"Textures\\zens\\pop-rainbow", "Textures\\zens\\pop-color",
                                  "Textures\\zens\\pop-hilite"};
    for (int layer = 0; layer < 3; ++layer)
    {
        const ManifestEntry& e = kit.Entry(names[layer]);
        auto strip = kit.Begin(names[layer]);
        for (int f = 0; f < e.frames; ++f)
        {
            Canvas frame(e.FrameWidth(), e.height);
            cairo_t* cr = frame.Cr();
            // The body is centred a little low so that the eye layer, drawn centred
            // on the spirit, puts the eyes on its lower half.
            const double cx = 32, cy = 38, s = scales[f];
            cairo_translate(cr, cx, cy);
            cairo_scale(cr, s, s);
            FurPose pose;
            pose.squat = 0.06 * (1 - s);
            if (layer == 0)
                ball.PaintRainbow(frame, 0, 0, pose, 0.05 * f);
            else if (layer == 1)
                ball.PaintBody(cr, 0, 0, pose);
            else
                ball.PaintShine(cr, 0, 0, pose);
            cairo_identity_matrix(cr);
            frame.FadeEdges(1);
            strip->Stamp(frame, f * e.FrameWidth(), 0);
        }
        kit.Save(names[layer], *strip);
    }
}

// The zen stamps painted into the Zen picture: a spirit resting flat, eyes shut.
void ZenStamps(TextureKit& kit)
{
    const FurBall ball(9191, 17, 5);
    FurPose rest;
    rest.squat = 0.42;
    const std::string names[3] = {"Textures\\zens\\zen-rainbow", "Textures\\zens\\zen-color",
                                  "Textures\\zens\\zen-hilite"};
    for (int layer = 0; layer < 3; ++layer)
    {
        auto c = kit.Begin(names[layer]);
        cairo_t* cr = c->Cr();
        const double cx = 28, cy = 20;
        if (layer == 0)
            ball.PaintRainbow(*c, cx, cy - 2, rest);
        else if (layer == 1)
            ball.PaintBody(cr, cx, cy - 2, rest);
        else
            ball.PaintShine(cr, cx, cy - 2, rest);
        if (layer != 2)
            GloobFace::Closed(cr, cx + 1, cy + 6, 13, 0.55);
        c->FadeEdges(1);
        kit.Save(names[layer], *c);
    }
}

// A spirit squeezing out of the bottle's neck: stretched upwards, eyes squeezed shut.
void Squeezers(TextureKit& kit)
{
    const FurBall ball(9292, 27, 8);
    FurPose pose;
    pose.dirX = 0;
    pose.dirY = -1;
    pose.stretch = 1.0;
    const std::string names[3] = {"Textures\\zens\\Squeezer-Rainbow", "Textures\\zens\\Squeezer-Color",
                                  "Textures\\zens\\Squeezer-Hilite"};
    for (int layer = 0; layer < 3; ++layer)
    {
        auto c = kit.Begin(names[layer]);
        cairo_t* cr = c->Cr();
        const double cx = 48, cy = 44;
        cairo_save(cr);
        // Squeezed sideways by the neck below.
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, 0.86, 1.08);
        if (layer == 0)
            ball.PaintRainbow(*c, 0, 0, pose, 0.1);
        else if (layer == 1)
            ball.PaintBody(cr, 0, 0, pose);
        else
            ball.PaintShine(cr, 0, 0, pose);
        cairo_restore(cr);
        if (layer != 2)
        {
            // Straining: eyes pinched shut as chevrons.
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_move_to(cr, cx - 12, cy + 3);
            cairo_line_to(cr, cx - 5, cy + 7);
            cairo_line_to(cr, cx - 12, cy + 11);
            cairo_move_to(cr, cx + 12, cy + 3);
            cairo_line_to(cr, cx + 5, cy + 7);
            cairo_line_to(cr, cx + 12, cy + 11);
            cairo_set_line_width(cr, 2.6);
            Draw::SetColor(cr, Draw::Grey(0.08));
            cairo_stroke(cr);
        }
        c->FadeEdges(2);
        kit.Save(names[layer], *c);
    }
}

void SadGloob(TextureKit& kit)
{
    auto c = kit.Begin("Textures\\sadsadgloob");
    cairo_t* cr = c->Cr();
    const double cx = 180, cy = 236;
    const FurBall ball(1313, 138, 22);
    FurPose pose;
    pose.squat = 0.03;
    ball.PaintTinted(*c, cx, cy, pose, {0.3, 0.42, 0.92}, {0.5, 0.62, 1.0});
    // Big wet eyes looking up, with worried brows.
    const double eyes[2] = {143, 217};
    const double ey = 337;
    for (int k = 0; k < 2; ++k)
    {
        const double ex = eyes[k];
        cairo_new_path(cr);
        Draw::Ellipse(cr, ex, ey, 29, 23.5);
        Draw::Radial(cr, ex - 6, ey - 8, 0, ex, ey, 26, {{0, Draw::Grey(1)}, {0.75, Draw::Grey(0.96)}, {1, Draw::Grey(0.75)}});
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 2.5);
        Draw::SetColor(cr, Draw::Grey(0.08));
        cairo_stroke(cr);
        // Pupil looking up and inwards.
        const double px = ex + (k == 0 ? 4 : -4), py = ey - 7;
        cairo_new_path(cr);
        cairo_arc(cr, px, py, 12, 0, 2 * M_PI);
        Draw::Radial(cr, px, py, 0, px, py, 12, {{0, {0.35, 0.5, 0.95}}, {0.55, {0.12, 0.22, 0.6}}, {1, {0.05, 0.06, 0.2}}});
        cairo_fill(cr);
        cairo_new_path(cr);
        cairo_arc(cr, px, py, 6, 0, 2 * M_PI);
        Draw::SetColor(cr, {0.03, 0.03, 0.08});
        cairo_fill(cr);
        for (const auto& d : {std::pair{-4.5, -4.5}, std::pair{4.0, 4.5}})
        {
            cairo_new_path(cr);
            cairo_arc(cr, px + d.first, py + d.second, d.first < 0 ? 3.6 : 1.8, 0, 2 * M_PI);
            Draw::SetColor(cr, Draw::Grey(1), 0.95);
            cairo_fill(cr);
        }
        // Water welling up along the lower lid.
        cairo_new_path(cr);
        Draw::Ellipse(cr, ex, ey + 13, 22, 7);
        Draw::SetColor(cr, {0.55, 0.8, 1.0}, 0.45);
        cairo_fill(cr);
        // Brow: high at the inner end.
        const double side = k == 0 ? 1 : -1;
        cairo_new_path(cr);
        cairo_move_to(cr, ex - side * 26, ey - 30);
        cairo_curve_to(cr, ex - side * 10, ey - 34, ex + side * 6, ey - 40, ex + side * 20, ey - 50);
        cairo_set_line_width(cr, 6);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        Draw::SetColor(cr, {0.1, 0.1, 0.25});
        cairo_stroke(cr);
    }
    kit.Save("Textures\\sadsadgloob", *c);
}
} // namespace

int main(int argc, char** argv)
{
    TextureKit kit("gloobs", argc, argv);
    if (!kit.Ok())
        return 1;

    const FurBall gloob(1, 28, 9.5);
    BodyStrip(kit, "Textures\\Gloob-Base", gloob, 20, 10, Layer::Body);
    BodyStrip(kit, "Textures\\Gloob-Hilite", gloob, 20, 10, Layer::Shine);
    BodyStrip(kit, "Textures\\rainbowgloob", gloob, 20, 10, Layer::Rainbow);
    const FurBall fat(2, 58, 17);
    BodyStrip(kit, "Textures\\GloobHuge-Base", fat, 10, 5, Layer::Body);
    BodyStrip(kit, "Textures\\GloobHuge-Hilite", fat, 10, 5, Layer::Shine);

    NakedGloob(kit);
    Splode(kit);
    Fuzz(kit);
    BeGloobs(kit);
    MiniGloobs(kit);
    ZenStrips(kit);
    ZenStamps(kit);
    Squeezers(kit);
    SadGloob(kit);
    return kit.Finish();
}
