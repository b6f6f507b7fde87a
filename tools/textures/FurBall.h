#pragma once
// Paints the furry body of a gloob: a soft round body under hundreds of short
// tapered fur strands, seeded so that every frame of an animation shows the
// same strands, only moved. The body layer is grey (the game tints it with the
// gloob's colour) and the shine layer is white with alpha (tinted with the
// highlight colour); together they light the gloob from the top left.

#include "Canvas.h"
#include "Palette.h"

#include <cairo.h>

#include <cstdint>
#include <vector>

// How one frame bends the body.
struct FurPose
{
    double squat = 0;   // idle breathing, 0..~0.08: the body sinks onto its bottom and widens
    double sway = 0;    // phase of the fur's sway, radians
    double dirX = 0;    // direction of motion (unit vector) for the stretch
    double dirY = 0;
    double stretch = 0; // 0..1: stretched along the motion, fur blown back
};

class FurBall final
{
public:
    // radius: body radius in pixels; fur: longest strand beyond it; seed picks the strands.
    FurBall(uint64_t seed, double radius, double fur);

    // The grey body layer centred at (cx, cy).
    void PaintBody(cairo_t* cr, double cx, double cy, const FurPose& pose) const;
    // The white shine layer, aligned with the body layer.
    void PaintShine(cairo_t* cr, double cx, double cy, const FurPose& pose) const;
    // Both layers tinted with the given colours and composited onto the canvas, as the game shows them.
    void PaintTinted(Canvas& canvas, double cx, double cy, const FurPose& pose, Rgb base, Rgb shine) const;
    // The body coloured by a rainbow running diagonally across it, then the white shine.
    void PaintRainbow(Canvas& canvas, double cx, double cy, const FurPose& pose, double hueShift = 0) const;
    // Fur strands only (no body), in grey, for fur pieces and splashes.
    void PaintLooseFur(cairo_t* cr, double cx, double cy, double spread, double alpha) const;
    // Furthest extent of the fur from the centre, in pixels.
    double Extent() const { return radius + fur * 1.1; }
    double Radius() const { return radius; }

private:
    struct Strand
    {
        double u, v;      // base point, body units
        double angle;     // direction, radians
        double length;    // body units
        double width;     // base width, pixels
        double curl;      // sideways bend, -1..1
        double shade;     // grey level on the body layer
        double light;     // 0..1 how much the light from the top left reaches it
        double swayPhase; // personal offset of the sway
    };
    struct Point
    {
        double x, y;
    };

    Point Deform(double u, double v, const FurPose& pose) const;
    void PaintStrand(cairo_t* cr, double cx, double cy, const Strand& s, const FurPose& pose, double widthScale,
                     double lengthScale) const;
    void BodyPath(cairo_t* cr, double cx, double cy, const FurPose& pose, double scale) const;

    double radius;
    double fur;
    std::vector<Strand> rim;   // strands around the edge that make the silhouette fuzzy
    std::vector<Strand> coat;  // strands lying over the body
};
