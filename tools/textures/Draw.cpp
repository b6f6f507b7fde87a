/*
 * Implements the shared drawing helpers: colour arithmetic, gradient sources, path builders that
 * only append sub-paths for the caller to fill or stroke, and layered effects. Shadow and Glow
 * render the path on a scratch canvas using the target's transform, blur it, and stamp it back
 * pixel for pixel. JellyShape fills the body, clips to the shape for the shade, gloss and rim
 * layers, then strokes the outline outside the clip. Panel combines Shadow, JellyShape and a gold
 * trim stroke, and RoundPanel supplies rounded-rectangle paths for both outline and trim.
 */
#include "Draw.h"

#include <algorithm>
#include <cmath>

namespace Draw
{
void SetColor(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

Rgb Mix(Rgb a, Rgb b, double t)
{
    // t is not clamped, so values outside 0..1 extrapolate past a or b; t = 0.5 gives the
    // midpoint.
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb Hsv(double h, double s, double v)
{
    // Wraps the hue into 0..1, so 1.25 and -0.75 both act as 0.25.
    h = h - std::floor(h);
    const double f = h * 6.0;
    // Sector of the colour wheel; the % 6 sends f == 6, which rounding can give for a tiny
    // negative hue, back to sector 0.
    const int i = static_cast<int>(f) % 6;
    const double p = f - std::floor(f);
    // Example h = 0.25, s = v = 1: f = 1.5, i = 1, p = 0.5, so a = 0, b = 0.5 and case 1 returns
    // {0.5, 1, 0}.
    const double a = v * (1 - s), b = v * (1 - s * p), c = v * (1 - s * (1 - p));
    switch (i)
    {
    case 0: return {v, c, a};
    case 1: return {b, v, a};
    case 2: return {a, v, c};
    case 3: return {a, b, v};
    case 4: return {c, a, v};
    default: return {v, a, b};
    }
}

static void AddStops(cairo_pattern_t* p, std::initializer_list<Stop> stops)
{
    // Stops are added in list order with their offsets passed straight to cairo.
    for (const auto& s : stops)
        cairo_pattern_add_color_stop_rgba(p, s.at, s.color.r, s.color.g, s.color.b, s.alpha);
}

void Linear(cairo_t* cr, double x0, double y0, double x1, double y1, std::initializer_list<Stop> stops)
{
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    AddStops(p, stops);
    cairo_set_source(cr, p);
    // The context keeps its own reference to the pattern after cairo_set_source, so dropping ours
    // here leaves the source in place.
    cairo_pattern_destroy(p);
}

void Radial(cairo_t* cr, double cx0, double cy0, double r0, double cx1, double cy1, double r1,
            std::initializer_list<Stop> stops)
{
    cairo_pattern_t* p = cairo_pattern_create_radial(cx0, cy0, r0, cx1, cy1, r1);
    AddStops(p, stops);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    // Caps the corner radius so opposite arcs cannot overlap: w = 10, h = 30, r = 8 gives r = 5
    // and semicircular ends.
    r = std::min({r, w / 2, h / 2});
    // A new sub-path keeps the outline from being joined to any earlier current point.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry)
{
    // A zero scale would make the matrix singular, which cairo treats as an error, so degenerate
    // ellipses add nothing.
    if (rx <= 0 || ry <= 0)
        return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    // Restoring undoes only the transform; the circle's points were already mapped to device
    // space, so the ellipse stays in the path.
    cairo_restore(cr);
}

void Star(cairo_t* cr, double cx, double cy, int n, double outer, double inner, double rotation, double roundness)
{
    // Converts degrees to radians and subtracts a quarter turn so rotation 0 puts the first tip
    // straight up in y-down coordinates.
    const double rot = rotation * M_PI / 180.0 - M_PI / 2;
    auto pt = [&](int k, double r, double extra = 0) {
        // Vertices step by pi / n, so even k are tips and odd k are inner corners, 2n in all.
        const double a = rot + M_PI * k / n + extra;
        return std::pair<double, double>{cx + r * std::cos(a), cy + r * std::sin(a)};
    };
    cairo_new_sub_path(cr);
    if (roundness <= 0)
    {
        for (int k = 0; k < 2 * n; ++k)
        {
            auto [x, y] = pt(k, k % 2 ? inner : outer);
            if (k == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        cairo_close_path(cr);
        return;
    }
    // Soft tips: each outer point is replaced by a curve through points a little
    // inside it on both edges.
    const double t = std::clamp(roundness, 0.0, 0.45);
    for (int k = 0; k < 2 * n; k += 2)
    {
        auto [ox, oy] = pt(k, outer);
        // For k = 0 this is k = -1, the same angle as the last inner corner 2n - 1.
        auto [px, py] = pt(k - 1, inner);
        auto [nx, ny] = pt(k + 1, inner);
        const double ax = ox + (px - ox) * t, ay = oy + (py - oy) * t;
        const double bx = ox + (nx - ox) * t, by = oy + (ny - oy) * t;
        if (k == 0)
            cairo_move_to(cr, ax, ay);
        else
            cairo_line_to(cr, ax, ay);
        // Both control points sit on the tip, pulling the curve towards it without reaching it.
        cairo_curve_to(cr, ox, oy, ox, oy, bx, by);
        cairo_line_to(cr, nx, ny);
    }
    cairo_close_path(cr);
}

void Heart(cairo_t* cr, double cx, double cy, double s)
{
    cairo_new_sub_path(cr);
    // Starts at the bottom point; the lobes span x within 0.5 s of the centre and reach 0.5 s
    // above it, with the notch at 0.3 s above.
    cairo_move_to(cr, cx, cy + 0.42 * s);
    cairo_curve_to(cr, cx - 0.15 * s, cy + 0.28 * s, cx - 0.5 * s, cy + 0.05 * s, cx - 0.5 * s, cy - 0.16 * s);
    cairo_curve_to(cr, cx - 0.5 * s, cy - 0.4 * s, cx - 0.28 * s, cy - 0.5 * s, cx - 0.22 * s, cy - 0.5 * s);
    cairo_curve_to(cr, cx - 0.08 * s, cy - 0.5 * s, cx, cy - 0.38 * s, cx, cy - 0.3 * s);
    cairo_curve_to(cr, cx, cy - 0.38 * s, cx + 0.08 * s, cy - 0.5 * s, cx + 0.22 * s, cy - 0.5 * s);
    cairo_curve_to(cr, cx + 0.28 * s, cy - 0.5 * s, cx + 0.5 * s, cy - 0.4 * s, cx + 0.5 * s, cy - 0.16 * s);
    cairo_curve_to(cr, cx + 0.5 * s, cy + 0.05 * s, cx + 0.15 * s, cy + 0.28 * s, cx, cy + 0.42 * s);
    cairo_close_path(cr);
}

void Polygon(cairo_t* cr, double cx, double cy, int n, double radius, double rotation)
{
    cairo_new_sub_path(cr);
    // A non-positive n adds only an empty sub-path.
    for (int k = 0; k < n; ++k)
    {
        const double a = rotation * M_PI / 180.0 - M_PI / 2 + 2 * M_PI * k / n;
        const double x = cx + radius * std::cos(a), y = cy + radius * std::sin(a);
        if (k == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

void Shadow(Canvas& canvas, const PathFn& path, double dx, double dy, int blur, Rgb color, double alpha)
{
    Canvas shade(canvas.Width(), canvas.Height());
    cairo_t* cr = shade.Cr();
    cairo_matrix_t m;
    // Copies the target's transform so the path lands where it would on the target itself.
    cairo_get_matrix(canvas.Cr(), &m);
    cairo_set_matrix(cr, &m);
    // The offset is in user units, so it scales with the copied transform.
    cairo_translate(cr, dx, dy);
    path(cr);
    SetColor(cr, color, 1.0);
    cairo_fill(cr);
    cairo_identity_matrix(cr);
    shade.Blur(blur);
    cairo_save(canvas.Cr());
    // Stamping at device origin with an identity transform aligns the scratch canvas pixel for
    // pixel; the restore gives the caller its transform back.
    cairo_identity_matrix(canvas.Cr());
    // The blurred shape is painted over what is already there, so the shape it shadows must be
    // drawn afterwards.
    canvas.Stamp(shade, 0, 0, alpha);
    cairo_restore(canvas.Cr());
}

void Glow(Canvas& canvas, const PathFn& path, int blur, Rgb color, double alpha, double grow)
{
    Canvas halo(canvas.Width(), canvas.Height());
    cairo_t* cr = halo.Cr();
    cairo_matrix_t m;
    cairo_get_matrix(canvas.Cr(), &m);
    cairo_set_matrix(cr, &m);
    path(cr);
    SetColor(cr, color, 1.0);
    if (grow > 0)
    {
        // Stroking at twice grow after the fill widens the shape by grow on every side; round
        // joins keep corners from turning into spikes.
        cairo_set_line_width(cr, grow * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_fill_preserve(cr);
        cairo_stroke(cr);
    }
    else
        cairo_fill(cr);
    cairo_identity_matrix(cr);
    halo.Blur(blur);
    cairo_save(canvas.Cr());
    cairo_identity_matrix(canvas.Cr());
    canvas.Stamp(halo, 0, 0, alpha);
    cairo_restore(canvas.Cr());
}

void JellyShape(cairo_t* cr, const PathFn& path, double x, double y, double w, double h, const Jelly& j)
{
    cairo_save(cr);
    // Body.
    cairo_new_path(cr);
    path(cr);
    Linear(cr, x, y, x, y + h, {{0, j.top}, {1, j.bottom}});
    cairo_fill_preserve(cr);
    // The clip keeps every following layer inside the shape, up to the restore.
    cairo_clip(cr);
    // Shade along the bottom inside edge: the same shape shifted up, punched out.
    if (j.innerShade > 0)
    {
        // cairo_push_group saves the state and pop restores it, so the DEST_OUT operator and the
        // shift are undone at the pop.
        cairo_push_group(cr);
        SetColor(cr, Palette::ink, j.innerShade);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
        // Removing a copy raised by max(2, 8% of h) leaves a dark crescent along the bottom inside
        // edge; h = 50 gives a 4 pixel band.
        cairo_translate(cr, 0, -std::max(2.0, h * 0.08));
        path(cr);
        cairo_set_source_rgba(cr, 0, 0, 0, 1);
        cairo_fill(cr);
        cairo_pop_group_to_source(cr);
        cairo_paint(cr);
    }
    // Gloss: a bright band over the upper part with a curved lower edge.
    if (j.gloss > 0)
    {
        cairo_new_path(cr);
        const double gy = y + h * 0.48;
        // The band starts 2 pixels beyond the box so the clip alone sets its top and sides; its
        // lower edge dips from 8% of h above gy towards the middle.
        cairo_move_to(cr, x - 2, y - 2);
        cairo_line_to(cr, x + w + 2, y - 2);
        cairo_line_to(cr, x + w + 2, gy - h * 0.08);
        cairo_curve_to(cr, x + w * 0.7, gy + h * 0.04, x + w * 0.3, gy + h * 0.04, x - 2, gy - h * 0.08);
        cairo_close_path(cr);
        // Fades from full gloss opacity at the top to 15% of it at 48% of the height.
        Linear(cr, x, y, x, gy, {{0, Grey(1), j.gloss}, {1, Grey(1), j.gloss * 0.15}});
        cairo_fill(cr);
    }
    // Light rim on the top-left inside edge.
    if (j.rimLight > 0)
    {
        cairo_push_group(cr);
        cairo_new_path(cr);
        path(cr);
        // Only the inner half of the stroke shows through the clip; width is 7% of the smaller
        // side, at least 2.
        cairo_set_line_width(cr, std::max(2.0, std::min(w, h) * 0.07));
        Linear(cr, x, y, x + w * 0.4, y + h, {{0, Grey(1), j.rimLight}, {1, Grey(1), 0}});
        cairo_stroke(cr);
        cairo_pop_group_to_source(cr);
        cairo_paint(cr);
    }
    // Removes the clip so the outline straddles the edge and half of it lies outside the body.
    cairo_restore(cr);
    // Outline.
    if (j.outlineWidth > 0)
    {
        cairo_save(cr);
        cairo_new_path(cr);
        path(cr);
        cairo_set_line_width(cr, j.outlineWidth);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        SetColor(cr, j.outline);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
}

void BevelStar(cairo_t* cr, double cx, double cy, double outer, double inner, Rgb light, Rgb dark, Rgb edge,
               double edgeWidth)
{
    const int n = 5;
    auto pt = [&](int k) {
        // Same angle convention as Star with rotation 0, so the edge stroke below matches these
        // triangles.
        const double a = -M_PI / 2 + M_PI * k / n;
        const double r = k % 2 ? inner : outer;
        return std::pair<double, double>{cx + r * std::cos(a), cy + r * std::sin(a)};
    };
    for (int k = 0; k < 2 * n; ++k)
    {
        auto [x0, y0] = pt(k);
        // pt(2n) lands on the same point as pt(0), closing the ring.
        auto [x1, y1] = pt(k + 1);
        const double mx = (x0 + x1) / 2 - cx, my = (y0 + y1) / 2 - cy;
        const double len = std::hypot(mx, my);
        // Cosine between the direction to the edge midpoint and the top-left light (-0.6, -0.8); a
        // triangle facing straight up gets 0.8 and mixes 90% towards light.
        const double facing = (-0.6 * mx - 0.8 * my) / len;
        cairo_new_path(cr);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        cairo_close_path(cr);
        SetColor(cr, Mix(dark, light, 0.5 + 0.5 * facing));
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 0.6);
        // A thin stroke in the fill colour covers the anti-aliased seams where neighbouring
        // triangles meet.
        cairo_stroke(cr);
    }
    if (edgeWidth > 0)
    {
        cairo_new_path(cr);
        Star(cr, cx, cy, n, outer, inner);
        cairo_set_line_width(cr, edgeWidth);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        SetColor(cr, edge);
        cairo_stroke(cr);
    }
}

void Panel(Canvas& canvas, const PathFn& path, const PathFn& trimPath, double x, double y, double w, double h,
           const PanelStyle& s)
{
    cairo_t* cr = canvas.Cr();
    if (s.shadow > 0)
        Shadow(canvas, path, 3, 5, 5, Palette::ink, s.shadow);
    Jelly j{s.top, s.bottom};
    j.outlineWidth = 3;
    j.gloss = s.gloss;
    j.rimLight = 0.5;
    j.innerShade = 0.3;
    JellyShape(cr, path, x, y, w, h, j);
    // The trim needs both a positive inset and a non-empty trimPath.
    if (s.trimInset > 0 && trimPath)
    {
        cairo_save(cr);
        cairo_new_path(cr);
        trimPath(cr);
        cairo_set_line_width(cr, s.trimWidth + 1.6);
        SetColor(cr, Palette::ink, 0.55);
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, s.trimWidth);
        Linear(cr, x, y, x + w * 0.3, y + h, {{0, Palette::goldLight}, {0.5, Palette::gold}, {1, Palette::goldDark}});
        cairo_stroke(cr);
        cairo_restore(cr);
    }
}

void RoundPanel(Canvas& canvas, double x, double y, double w, double h, double r, const PanelStyle& s)
{
    const double t = s.trimInset;
    // The trim rectangle is inset by t on every side with its radius reduced by t, at least 2: x =
    // 0, w = 100, r = 20, t = 6 gives a trim at 6, 88 wide, radius 14.
    Panel(
        canvas, [=](cairo_t* c) { RoundedRect(c, x, y, w, h, r); },
        [=](cairo_t* c) { RoundedRect(c, x + t, y + t, w - 2 * t, h - 2 * t, std::max(2.0, r - t)); }, x, y, w, h,
        s);
}

void Well(cairo_t* cr, double x, double y, double w, double h, double r, double alpha)
{
    cairo_save(cr);
    cairo_new_path(cr);
    RoundedRect(cr, x, y, w, h, r);
    Linear(cr, x, y, x, y + h, {{0, Palette::glassDark, alpha}, {1, Mix(Palette::glassDark, Palette::plum, 0.35), alpha}});
    cairo_fill_preserve(cr);
    cairo_clip(cr);
    // Inner shadow along the top edge, light catching the bottom lip.
    cairo_new_path(cr);
    // The top shadow is at most 12 pixels deep, or the full height when the well is shallower.
    cairo_rectangle(cr, x, y, w, std::min(h, 12.0));
    Linear(cr, 0, y, 0, y + std::min(h, 12.0), {{0, Grey(0), 0.55}, {1, Grey(0), 0}});
    cairo_fill(cr);
    // Drops the clip so the rim stroke straddles the edge; the restore below brings back whatever
    // clip the caller had.
    cairo_reset_clip(cr);
    cairo_new_path(cr);
    RoundedRect(cr, x, y, w, h, r);
    cairo_set_line_width(cr, 2);
    Linear(cr, x, y, x, y + h, {{0, Palette::ink, 1}, {1, Palette::plumLight, 0.9}});
    cairo_stroke(cr);
    cairo_restore(cr);
}
} // namespace Draw
