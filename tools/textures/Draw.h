#pragma once
// Drawing helpers shared by the texture generators: colours, paths of common
// shapes, gradients, soft shadows and the glossy "jelly" surface used by every
// panel and button. All art is lit from the top left.

#include "Canvas.h"
#include "Palette.h"

#include <cairo.h>

#include <functional>
#include <initializer_list>

namespace Draw
{
using PathFn = std::function<void(cairo_t*)>;

struct Stop
{
    double at;
    Rgb color;
    double alpha = 1.0;
};

// Sets an opaque or translucent colour source.
void SetColor(cairo_t* cr, Rgb c, double alpha = 1.0);
// Linear blend of two colours, t = 0 gives a.
Rgb Mix(Rgb a, Rgb b, double t);
// Hue (0..1 around the wheel), saturation and value to RGB.
Rgb Hsv(double h, double s, double v);
// Grey of the given level.
inline Rgb Grey(double v) { return {v, v, v}; }
// Sets a linear gradient source from (x0, y0) to (x1, y1).
void Linear(cairo_t* cr, double x0, double y0, double x1, double y1, std::initializer_list<Stop> stops);
// Sets a radial gradient source between two circles.
void Radial(cairo_t* cr, double cx0, double cy0, double r0, double cx1, double cy1, double r1,
            std::initializer_list<Stop> stops);

// Path helpers (they add to the current path).
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
// Star with n points, outer and inner radius, first point at angle rotation (degrees, 0 = up);
// roundness > 0 softens the tips.
void Star(cairo_t* cr, double cx, double cy, int n, double outer, double inner, double rotation = 0,
          double roundness = 0);
void Heart(cairo_t* cr, double cx, double cy, double size);
// A regular polygon with n corners, first corner up.
void Polygon(cairo_t* cr, double cx, double cy, int n, double radius, double rotation = 0);

// Fills the path blurred and offset under what is on the canvas (drawn now, so call it first).
void Shadow(Canvas& canvas, const PathFn& path, double dx, double dy, int blur, Rgb color, double alpha);
// A blurred halo of the path in the given colour, painted over the canvas.
void Glow(Canvas& canvas, const PathFn& path, int blur, Rgb color, double alpha, double grow = 0);

// The glossy candy surface: gradient body, dark outline, light rim and a top
// gloss band; bounds (x, y, w, h) is the box of the shape for the gradients.
struct Jelly
{
    Rgb top;
    Rgb bottom;
    Rgb outline = Palette::ink;
    double outlineWidth = 2.5;
    double gloss = 0.45;     // opacity of the top gloss band
    double rimLight = 0.55;  // opacity of the inner light edge at the top left
    double innerShade = 0.25; // darkening along the bottom inner edge
};
void JellyShape(cairo_t* cr, const PathFn& path, double x, double y, double w, double h, const Jelly& jelly);

// A five-pointed star whose points are split into lit and shaded halves.
void BevelStar(cairo_t* cr, double cx, double cy, double outer, double inner, Rgb light, Rgb dark, Rgb edge,
               double edgeWidth);

// The game's panel: soft drop shadow, plum jelly body, gold trim inset from the
// edge. path draws the outline; (x, y, w, h) is its box.
struct PanelStyle
{
    Rgb top = Palette::plumLight;
    Rgb bottom = Palette::plumDark;
    double shadow = 0.5;
    double trimInset = 6;  // 0 = no trim
    double trimWidth = 2.2;
    double gloss = 0.22;
};
void Panel(Canvas& canvas, const PathFn& path, const PathFn& trimPath, double x, double y, double w, double h,
           const PanelStyle& style);
// A panel with a rounded-rectangle outline.
void RoundPanel(Canvas& canvas, double x, double y, double w, double h, double r, const PanelStyle& style);
// A recessed dark glass window (score windows, list boxes).
void Well(cairo_t* cr, double x, double y, double w, double h, double r, double alpha = 0.85);
} // namespace Draw
