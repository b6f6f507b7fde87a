#pragma once
// Paints the eyes of a gloob: eye whites in four styles, pupils in six, lids,
// and the face variants. Coordinates are those of the 80x80 eye layer, whose
// eye centres are fixed per style; a scale and an origin place the layer
// anywhere (so composed art can draw a gloob at any size).

#include "Palette.h"

#include <cairo.h>

struct EyeStyle
{
    double lx, ly;   // left eye centre in the 80x80 eye layer
    double rx, ry;   // right eye centre
    double reachX;   // how far the pupil moves from the centre
    double reachY;
};

class GloobFace final
{
public:
    static constexpr int kEyeStyles = 4;
    static constexpr int kPupilStyles = 6;
    // The eye centres and pupil reach of an eye style.
    static const EyeStyle& Eyes(int style);

    // Both eye whites of a style; the eye layer's top-left corner at (ox, oy), scaled by s.
    static void Whites(cairo_t* cr, int style, double ox, double oy, double s = 1);
    // One pupil of a style centred at (cx, cy), scaled by s.
    static void Pupil(cairo_t* cr, int style, double cx, double cy, double s = 1);
    // Whites and pupils looking towards the angle (degrees, 0 = right, 90 = down) at full reach times look.
    static void Eyes(cairo_t* cr, int eyeStyle, int pupilStyle, double lookDeg, double look, double ox, double oy,
                     double s = 1);
    // Closed upper lids over both eyes (covering every eye style) in the lid grey, lash line at the bottom.
    static void Lids(cairo_t* cr, double ox, double oy, double s = 1, double lidGrey = 0.86);
    // Glaring eyes with low brows.
    static void Angry(cairo_t* cr, double ox, double oy, double s = 1);
    // The tiny pair of eyes of an 18x18 mini gloob, centred at (cx, cy).
    static void MiniEyes(cairo_t* cr, double cx, double cy, double s = 1);
    // Happy closed eyes: two arcs with lashes, centred at (cx, cy), eye distance d.
    static void Closed(cairo_t* cr, double cx, double cy, double d, double s = 1, bool happy = true);
};
