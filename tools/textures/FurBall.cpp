/*
 * Builds and paints a procedural fur ball. The constructor generates all strands once from the
 * seed, placed in unit-circle coordinates (u, v), and each paint call maps them through Deform
 * with a FurPose. Rim strands form three rings near the edge, while coat strands fill the inside
 * and comb outwards. PaintBody and PaintShine draw grey layers; PaintTinted and PaintRainbow paint
 * them on scratch canvases sharing the target's transform, colour them by Tint or Multiply, and
 * stamp body then shine in device space. PaintLooseFur draws only rim strands pushed outwards.
 */
#include "FurBall.h"

#include "Draw.h"
#include "Rng.h"

#include <algorithm>
#include <cmath>

namespace
{
// Light comes from the top left.
constexpr double kLightX = -0.6;
// (-0.6, -0.8) has length 1, so its dot product with a unit direction stays within -1..1.
constexpr double kLightY = -0.8;
} // namespace

FurBall::FurBall(uint64_t seed, double r, double f) : radius(r), fur(f)
{
    Rng rng(seed);
    // Fur length in radius units, matching the unit-circle strand coordinates.
    const double furUnits = fur / radius;
    // Strand widths follow the size so that small and large gloobs look alike.
    const double w = std::clamp(radius / 17.0, 1.1, 3.6);
    // Strands per ring grow with the radius: radius 34 gives 210 per ring, 630 over the three
    // rings.
    const int rimCount = static_cast<int>(radius * 6.2);
    for (int layer = 0; layer < 3; ++layer)
    {
        for (int i = 0; i < rimCount; ++i)
        {
            Strand s;
            // Even slots around the circle, each shifted by a random fraction from Real().
            const double a = 2 * M_PI * (i + rng.Real()) / rimCount;
            // Layer 0 is the outermost ring, layer 2 the innermost.
            const double r0 = layer == 0 ? rng.Range(0.80, 0.92) : layer == 1 ? rng.Range(0.72, 0.86) : rng.Range(0.60, 0.78);
            s.u = r0 * std::cos(a);
            s.v = r0 * std::sin(a);
            s.angle = a + rng.Range(-0.45, 0.45);
            const double lenScale = layer == 0 ? 1.0 : layer == 1 ? 0.8 : 0.6;
            // A fixed base of 0.18 plus a share of the fur length, shortened for the inner rings.
            s.length = (0.18 + furUnits * rng.Range(0.55, 1.0)) * lenScale;
            s.width = w * rng.Range(0.8, 1.25);
            s.curl = rng.Range(-1, 1);
            // 1 for a strand pointing at the light, 0 for the opposite side; straight up gives 0.5
            // + 0.5 * 0.8 = 0.9.
            s.light = std::clamp(0.5 + 0.5 * (std::cos(a) * kLightX + std::sin(a) * kLightY), 0.0, 1.0);
            // Kept within 0.35..1, with the outer ring slightly darker.
            s.shade = std::clamp(0.56 + 0.38 * s.light + rng.Range(-0.07, 0.07) - (layer == 0 ? 0.04 : 0), 0.35, 1.0);
            s.swayPhase = rng.Range(0, 2 * M_PI);
            rim.push_back(s);
        }
    }
    // Grows with the area: radius 34 gives 635 coat strands.
    const int coatCount = static_cast<int>(radius * radius * 0.55);
    for (int i = 0; i < coatCount; ++i)
    {
        Strand s;
        // The square root spreads strands evenly over the disc of radius 0.74 instead of bunching
        // them at the centre.
        const double rr = 0.74 * std::sqrt(rng.Real());
        const double a = rng.Range(0, 2 * M_PI);
        s.u = rr * std::cos(a);
        s.v = rr * std::sin(a);
        // Coat strands comb outwards from a parting near the top left.
        const double px = s.u + 0.25, py = s.v + 0.3;
        s.angle = std::atan2(py, px) + rng.Range(-0.5, 0.5);
        s.length = rng.Range(0.12, 0.24);
        s.width = w * rng.Range(0.65, 1.0);
        s.curl = rng.Range(-1, 1);
        const double nx = s.u, ny = s.v;
        // Lit strands face the light, and strands nearer the edge lose up to 0.25 * 0.74² of it.
        const double facing = std::clamp(0.55 + 0.6 * (nx * kLightX + ny * kLightY) - 0.25 * rr * rr, 0.0, 1.0);
        s.light = facing;
        s.shade = std::clamp(0.68 + 0.28 * facing + rng.Range(-0.09, 0.09), 0.4, 1.0);
        s.swayPhase = rng.Range(0, 2 * M_PI);
        coat.push_back(s);
    }
}

FurBall::Point FurBall::Deform(double u, double v, const FurPose& p) const
{
    // Breathing: the body sinks onto its bottom and bulges sideways.
    double x = u * (1 + 0.6 * p.squat);
    // v = 1 stays fixed, so the bottom stays put: squat 0.5 moves the top from -1 to 0.
    double y = 1 - (1 - v) * (1 - p.squat);
    if (p.stretch > 0)
    {
        // Splits the point into components along and across (dirX, dirY) and recombines them after
        // scaling.
        const double along = x * p.dirX + y * p.dirY;
        const double across = -x * p.dirY + y * p.dirX;
        // The trailing side stretches more than the leading side (a teardrop),
        // and the whole body leans a little forward.
        const double a2 = along * (1 + (along > 0 ? 0.05 : 0.17) * p.stretch) + 0.05 * p.stretch;
        const double c2 = across * (1 - 0.11 * p.stretch);
        x = a2 * p.dirX - c2 * p.dirY;
        y = a2 * p.dirY + c2 * p.dirX;
    }
    // Converts unit coordinates into pixel offsets from the centre.
    return {x * radius, y * radius};
}

void FurBall::BodyPath(cairo_t* cr, double cx, double cy, const FurPose& pose, double scale) const
{
    cairo_new_sub_path(cr);
    // A 72-sided polygon of the deformed circle of the given scale, close enough to a smooth
    // outline at these sizes.
    const int n = 72;
    for (int i = 0; i < n; ++i)
    {
        const double a = 2 * M_PI * i / n;
        const Point p = Deform(scale * std::cos(a), scale * std::sin(a), pose);
        if (i == 0)
            cairo_move_to(cr, cx + p.x, cy + p.y);
        else
            cairo_line_to(cr, cx + p.x, cy + p.y);
    }
    cairo_close_path(cr);
}

void FurBall::PaintStrand(cairo_t* cr, double cx, double cy, const Strand& s, const FurPose& pose, double widthScale,
                          double lengthScale) const
{
    // Each strand sways by up to 0.09 radians, offset by its own phase so neighbours do not move
    // together.
    double angle = s.angle + 0.09 * std::sin(pose.sway + s.swayPhase);
    double dx = std::cos(angle), dy = std::sin(angle);
    double len = s.length * lengthScale;
    if (pose.stretch > 0)
    {
        // Fur is blown back against the motion, and longer on the trailing side.
        const double back = 0.75 * pose.stretch;
        dx -= pose.dirX * back;
        dy -= pose.dirY * back;
        const double n = std::hypot(dx, dy);
        // Skips the renormalisation when the motion cancels the direction almost exactly, avoiding
        // a division by near zero.
        if (n > 1e-6)
        {
            dx /= n;
            dy /= n;
        }
        // Positive for strands on the side away from the motion; only those grow, by up to 25% of
        // stretch times that amount.
        const double trailing = -(s.u * pose.dirX + s.v * pose.dirY);
        len *= 1 + 0.25 * pose.stretch * std::max(0.0, trailing);
    }
    const double px = -dy, py = dx;
    // curl in -1..1 bends the midpoint and tip sideways by up to 35% of the length.
    const double bend = s.curl * 0.35 * len;
    // Base, midpoint and tip are placed in unit space and then deformed, so the strand follows the
    // squashed body.
    const Point b = Deform(s.u, s.v, pose);
    const Point m = Deform(s.u + dx * len * 0.5 + px * bend * 0.5, s.v + dy * len * 0.5 + py * bend * 0.5, pose);
    const Point t = Deform(s.u + dx * len + px * bend, s.v + dy * len + py * bend, pose);
    double ex = t.x - b.x, ey = t.y - b.y;
    const double el = std::hypot(ex, ey);
    // A strand that collapses to a point adds no path.
    if (el < 1e-6)
        return;
    ex /= el;
    ey /= el;
    const double hw = s.width * widthScale * 0.5;
    const double nx = -ey * hw, ny = ex * hw;
    // A tapered leaf: full width at the base, narrowing through the midpoint controls to a point
    // at the tip; the caller fills it.
    cairo_move_to(cr, cx + b.x + nx, cy + b.y + ny);
    cairo_curve_to(cr, cx + m.x + nx * 0.7, cy + m.y + ny * 0.7, cx + m.x + nx * 0.4, cy + m.y + ny * 0.4, cx + t.x,
                   cy + t.y);
    cairo_curve_to(cr, cx + m.x - nx * 0.4, cy + m.y - ny * 0.4, cx + m.x - nx * 0.7, cy + m.y - ny * 0.7,
                   cx + b.x - nx, cy + b.y - ny);
    cairo_close_path(cr);
}

void FurBall::PaintBody(cairo_t* cr, double cx, double cy, const FurPose& pose) const
{
    cairo_save(cr);
    // Back fur: the outer ring, slightly darker so the silhouette reads as depth.
    for (size_t i = 0; i < rim.size(); ++i)
    {
        const Strand& s = rim[i];
        // Rings at or beyond 0.78 from the centre go behind the body; the outer ring always does,
        // the inner ring never does.
        if (s.u * s.u + s.v * s.v < 0.78 * 0.78)
            continue;
        cairo_new_path(cr);
        PaintStrand(cr, cx, cy, s, pose, 1.0, 1.0);
        Draw::SetColor(cr, Draw::Grey(s.shade * 0.9), 1.0);
        cairo_fill(cr);
    }
    // Body.
    const Point c = Deform(-0.3, -0.38, pose);
    cairo_new_path(cr);
    BodyPath(cr, cx, cy, pose, 0.9);
    // The inner circle sits at the top-left highlight and the outer circle is centred on the body,
    // giving an off-centre light.
    Draw::Radial(cr, cx + c.x, cy + c.y, radius * 0.05, cx, cy, radius * 1.05,
                 {{0, Draw::Grey(0.97)}, {0.55, Draw::Grey(0.86)}, {1, Draw::Grey(0.6)}});
    cairo_fill(cr);
    // Inner rim rings and the coat.
    for (size_t i = 0; i < rim.size(); ++i)
    {
        const Strand& s = rim[i];
        if (s.u * s.u + s.v * s.v >= 0.78 * 0.78)
            continue;
        cairo_new_path(cr);
        PaintStrand(cr, cx, cy, s, pose, 1.0, 1.0);
        Draw::SetColor(cr, Draw::Grey(s.shade), 1.0);
        cairo_fill(cr);
    }
    for (const Strand& s : coat)
    {
        cairo_new_path(cr);
        PaintStrand(cr, cx, cy, s, pose, 1.0, 1.0);
        Draw::SetColor(cr, Draw::Grey(s.shade), 0.9);
        cairo_fill(cr);
    }
    // Soft shade on the side away from the light, kept inside the body.
    cairo_new_path(cr);
    // Slightly larger than the body so the shade also darkens strand bases along the edge.
    BodyPath(cr, cx, cy, pose, 1.02);
    const Point far = Deform(0.55, 0.7, pose);
    // Centred at the lower right, away from the light, fading to nothing at 1.1 radii.
    Draw::Radial(cr, cx + far.x, cy + far.y, 0, cx + far.x, cy + far.y, radius * 1.1,
                 {{0, Draw::Grey(0.25), 0.32}, {1, Draw::Grey(0.25), 0}});
    cairo_fill(cr);
    cairo_restore(cr);
}

void FurBall::PaintShine(cairo_t* cr, double cx, double cy, const FurPose& pose) const
{
    cairo_save(cr);
    // Broad soft sheen on the lit side.
    const Point c = Deform(-0.34, -0.42, pose);
    cairo_new_path(cr);
    BodyPath(cr, cx, cy, pose, 0.92);
    Draw::Radial(cr, cx + c.x, cy + c.y, 0, cx + c.x, cy + c.y, radius * 0.85,
                 {{0, Draw::Grey(1), 0.85}, {0.45, Draw::Grey(1), 0.45}, {1, Draw::Grey(1), 0}});
    cairo_fill(cr);
    // Lit strand tips along the top-left edge and over the lit part of the coat.
    for (const Strand& s : rim)
    {
        if (s.light < 0.55)
            continue;
        cairo_new_path(cr);
        // Narrower and shorter than the base strand so the darker fur still shows around the
        // highlight.
        PaintStrand(cr, cx, cy, s, pose, 0.75, 0.95);
        // Opacity ramps from 0 at light 0.55 to the 0.9 cap at light 1.
        Draw::SetColor(cr, Draw::Grey(1), std::min(0.9, (s.light - 0.55) * 2.0));
        cairo_fill(cr);
    }
    for (const Strand& s : coat)
    {
        if (s.light < 0.62)
            continue;
        cairo_new_path(cr);
        PaintStrand(cr, cx, cy, s, pose, 0.7, 0.9);
        // Coat highlights are weaker: light 1 gives (1 - 0.62) * 1.4 = 0.532.
        Draw::SetColor(cr, Draw::Grey(1), std::min(0.55, (s.light - 0.62) * 1.4));
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void FurBall::PaintTinted(Canvas& canvas, double cx, double cy, const FurPose& pose, Rgb base, Rgb shine) const
{
    cairo_matrix_t m;
    cairo_get_matrix(canvas.Cr(), &m);
    // Body and shine get separate canvases so each grey layer can be tinted by its own colour
    // before compositing.
    Canvas body(canvas.Width(), canvas.Height());
    cairo_set_matrix(body.Cr(), &m);
    PaintBody(body.Cr(), cx, cy, pose);
    body.Tint(base.r, base.g, base.b);
    Canvas light(canvas.Width(), canvas.Height());
    cairo_set_matrix(light.Cr(), &m);
    PaintShine(light.Cr(), cx, cy, pose);
    light.Tint(shine.r, shine.g, shine.b);
    cairo_save(canvas.Cr());
    // Stamping with an identity transform keeps the scratch canvases, painted with the target's
    // transform, aligned pixel for pixel.
    cairo_identity_matrix(canvas.Cr());
    canvas.Stamp(body, 0, 0);
    canvas.Stamp(light, 0, 0);
    cairo_restore(canvas.Cr());
}

void FurBall::PaintRainbow(Canvas& canvas, double cx, double cy, const FurPose& pose, double hueShift) const
{
    cairo_matrix_t m;
    cairo_get_matrix(canvas.Cr(), &m);
    Canvas body(canvas.Width(), canvas.Height());
    cairo_set_matrix(body.Cr(), &m);
    PaintBody(body.Cr(), cx, cy, pose);
    // Colour the grey body with diagonal rainbow bands.
    Canvas colours(canvas.Width(), canvas.Height());
    cairo_set_matrix(colours.Cr(), &m);
    // The gradient runs diagonally across the ball's box from top left to bottom right.
    cairo_pattern_t* q = cairo_pattern_create_linear(cx - radius, cy - radius, cx + radius, cy + radius);
    for (int k = 0; k <= 12; ++k)
    {
        // Hues cover 0.92 of the wheel starting at hueShift, so the two corners end up different
        // colours.
        const Rgb c = Draw::Hsv(hueShift + k / 12.0 * 0.92, 0.95, 1.0);
        cairo_pattern_add_color_stop_rgb(q, k / 12.0, c.r, c.g, c.b);
    }
    cairo_set_source(colours.Cr(), q);
    cairo_paint(colours.Cr());
    cairo_pattern_destroy(q);
    // Multiplying the grey body by these colours keeps its shading while the body's alpha keeps
    // the shape.
    body.Multiply(colours);
    Canvas light(canvas.Width(), canvas.Height());
    cairo_set_matrix(light.Cr(), &m);
    PaintShine(light.Cr(), cx, cy, pose);
    // The shine stays white and is faded to 60% so the colours show through.
    light.FadeAlpha(0.6);
    cairo_save(canvas.Cr());
    cairo_identity_matrix(canvas.Cr());
    canvas.Stamp(body, 0, 0);
    canvas.Stamp(light, 0, 0);
    cairo_restore(canvas.Cr());
}

void FurBall::PaintLooseFur(cairo_t* cr, double cx, double cy, double spread, double alpha) const
{
    // Uses the default pose, so the strands are not shaped by the fur ball's squat or stretch.
    FurPose pose;
    cairo_save(cr);
    for (const Strand& s : rim)
    {
        Strand t = s;
        // spread moves each strand outwards from the centre while its length and width stay the
        // same.
        t.u *= spread;
        t.v *= spread;
        cairo_new_path(cr);
        PaintStrand(cr, cx, cy, t, pose, 1.0, 1.0);
        Draw::SetColor(cr, Draw::Grey(s.shade), alpha);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}
