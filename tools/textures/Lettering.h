#pragma once
// Display lettering for the generated art: loads the installed free font files
// through FreeType and draws fitted, outlined, gradient-filled words.

#include "Canvas.h"
#include "Palette.h"

#include <cairo.h>

#include <string>

enum class Font
{
    Bold, // rounded geometric display face (Comfortaa Bold)
    Sans, // plain fallback (DejaVu Sans Bold)
};

struct TextStyle
{
    Font font = Font::Bold;
    Rgb top{1, 0.96, 0.6};      // fill gradient, top of the letters
    Rgb bottom{1, 0.66, 0.12};  // fill gradient, bottom of the letters
    Rgb outline = Palette::ink;
    double outlineWidth = 3;    // dark edge around the letters
    double embolden = 0.8;      // extra weight added to the letters
    double sticker = 0;         // width of a light edge outside the dark one (0 = none)
    Rgb stickerColor{1, 1, 1};
    double gloss = 0.35;        // white gloss over the upper half of the letters
    double shadow = 0.45;       // opacity of the soft drop shadow
    double shadowOffset = 3;
    double glow = 0;            // opacity of a coloured halo
    Rgb glowColor{1, 1, 1};
    double bounce = 0;          // per-letter tilt in degrees, alternating, and a matching lift
    double tracking = 0;        // extra space between letters, in pixels at the final size
};

class Lettering final
{
public:
    // The cairo face of a font, loaded once from its file (falls back to DejaVu with a log line).
    static cairo_font_face_t* Face(Font font);
    // Adds the text as a path centred at (cx, cy) (ink box across, cap height down),
    // at the given pixel size or smaller so that it fits maxWidth; returns the size used.
    static double Path(cairo_t* cr, const TextStyle& style, const std::string& text, double cx, double cy,
                       double size, double maxWidth);
    // Draws the text in the full style onto the canvas; returns the size used.
    static double Draw(Canvas& canvas, const std::string& text, double cx, double cy, double size, double maxWidth,
                       const TextStyle& style);
    // Width of the text's ink at the given size.
    static double Width(const TextStyle& style, const std::string& text, double size);
};
