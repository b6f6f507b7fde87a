/*
 * Lays out and draws display text with cairo, using font files loaded through FreeType. A static
 * FreeType library and a per-Font cache of cairo faces are created on first use and kept from then
 * on. Layout splits text into UTF-8 characters with pen positions at the font size set on the
 * context. Width measures ink from the first character's left edge to the last one's right edge.
 * Path shrinks the size to fit and adds the glyph outlines. Draw replays that path as glow,
 * shadow, sticker edge, outline, gradient fill and gloss, back to front.
 */
#include "Lettering.h"

#include "Draw.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace
{
// Any value other than Bold, Sans included, resolves to the fallback file.
const char* FontFile(Font font)
{
    switch (font)
    {
    case Font::Bold: return "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";
    case Font::Sans: break;
    }
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

// The lambda runs once through static initialisation. On failure null is stored, and every later
// call returns null without retrying.
FT_Library Library()
{
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0)
        {
            std::fprintf(stderr, "textures: FreeType failed to start\n");
            lib = nullptr;
        }
        return lib;
    }();
    return library;
}

struct Glyph
{
    std::string text;
    double x; // pen position at size 1
};

// Splits into UTF-8 characters with their pen positions, one font size unit.
std::vector<Glyph> Layout(cairo_t* cr, const std::string& text, double tracking)
{
    std::vector<Glyph> glyphs;
    double pen = 0;
    for (size_t i = 0; i < text.size();)
    {
        size_t len = 1;
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte sets the length: 0xF0 and up means 4 bytes, 0xE0 means 3, 0xC0 means 2,
        // and any other byte means 1. So "é" (0xC3 0xA9) becomes one 2-byte glyph.
        if (c >= 0xF0)
            len = 4;
        else if (c >= 0xE0)
            len = 3;
        else if (c >= 0xC0)
            len = 2;
        const std::string ch = text.substr(i, len);
        cairo_text_extents_t ext;
        cairo_text_extents(cr, ch.c_str(), &ext);
        glyphs.push_back({ch, pen});
        // Tracking is added after every character, so the pen past the last one holds a trailing
        // gap; Width does not count it.
        pen += ext.x_advance + tracking;
        i += len;
    }
    return glyphs;
}

// Horizontal ink extent relative to the pen origin: x0 is the left bearing and x1 the right ink
// edge.
void InkBox(cairo_t* cr, const std::string& text, double& x0, double& x1)
{
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    x0 = ext.x_bearing;
    x1 = ext.x_bearing + ext.width;
}
} // namespace

// Every outcome is cached under the requested Font, the toy fallback included, so a file is opened
// at most once and a failed load is never retried. If the requested file fails, the fallback file
// is tried, and if that also fails, cairo's toy bold sans face is used.
cairo_font_face_t* Lettering::Face(Font font)
{
    static std::map<Font, cairo_font_face_t*> faces;
    auto it = faces.find(font);
    if (it != faces.end())
        return it->second;
    FT_Face face = nullptr;
    FT_Library lib = Library();
    if (!lib || FT_New_Face(lib, FontFile(font), 0, &face) != 0)
    {
        std::fprintf(stderr, "textures: cannot load %s, using DejaVu Sans Bold\n", FontFile(font));
        if (!lib || FT_New_Face(lib, FontFile(Font::Sans), 0, &face) != 0)
        {
            std::fprintf(stderr, "textures: no usable font file\n");
            return faces[font] = cairo_toy_font_face_create("sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        }
    }
    cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(face, 0);
    faces[font] = cf;
    return cf;
}

// Hint style and hint metrics are both off, so outlines and advances are not snapped to the pixel
// grid and measured widths follow the size smoothly.
static void SetFont(cairo_t* cr, const TextStyle& style, double size)
{
    cairo_set_font_face(cr, Lettering::Face(style.font));
    cairo_set_font_size(cr, size);
    cairo_font_options_t* opt = cairo_font_options_create();
    cairo_font_options_set_hint_style(opt, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, opt);
    cairo_font_options_destroy(opt);
}

double Lettering::Width(const TextStyle& style, const std::string& text, double size)
{
    // Measures on a throwaway 1x1 surface, so callers need no context; the surface is made and
    // destroyed on each call.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(s);
    SetFont(cr, style, size);
    const auto glyphs = Layout(cr, text, style.tracking);
    double w = 0;
    if (!glyphs.empty())
    {
        double a0, a1, b0, b1;
        InkBox(cr, glyphs.front().text, a0, a1);
        InkBox(cr, glyphs.back().text, b0, b1);
        // For example, a first glyph at pen 0 with bearing 1 and a last glyph at pen 40 with right
        // ink edge 12 give 40 + 12 − 1 = 51.
        w = glyphs.back().x + b1 - (glyphs.front().x + a0);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return w;
}

double Lettering::Path(cairo_t* cr, const TextStyle& style, const std::string& text, double cx, double cy,
                       double size, double maxWidth)
{
    // The outline, embolden and sticker edges reach past the ink on both sides.
    const double pad = 2 * (style.outlineWidth + style.embolden + style.sticker);
    double w = Width(style, text, size);
    // The size is scaled by the ratio of room to ink width, e.g. size 40, w 300, pad 8 and
    // maxWidth 200 give 40·192/300 = 25.6, and the width is then measured again. A maxWidth of 0
    // or less turns fitting off, and empty text (w 0) is left alone so there is no division by
    // zero.
    if (maxWidth > 0 && w + pad > maxWidth && w > 0)
    {
        size *= (maxWidth - pad) / w;
        w = Width(style, text, size);
    }
    cairo_save(cr);
    SetFont(cr, style, size);
    cairo_text_extents_t cap;
    cairo_text_extents(cr, "H", &cap);
    const auto glyphs = Layout(cr, text, style.tracking);
    double first0 = 0, first1 = 0;
    if (!glyphs.empty())
        InkBox(cr, glyphs.front().text, first0, first1);
    // Subtracting the first glyph's bearing puts its ink, rather than its pen origin, at the left
    // edge of the centred box.
    const double left = cx - w / 2 - first0;
    // The baseline lies half an H's height below cy, so capitals centre on cy.
    const double baseline = cy + cap.height / 2;
    for (size_t i = 0; i < glyphs.size(); ++i)
    {
        const Glyph& g = glyphs[i];
        double g0, g1;
        InkBox(cr, g.text, g0, g1);
        const double gx = left + g.x;
        if (style.bounce != 0)
        {
            // Alternate tilts and lifts give a playful hand-set line.
            const double sign = (i % 2) ? -1.0 : 1.0;
            const double mid = gx + (g0 + g1) / 2;
            // Each letter turns about its ink centre at cap mid-height: even letters by +bounce
            // degrees, odd ones by −bounce. It also shifts vertically by ±bounce·0.25·size/20
            // pixels. The path added here stays in device space after the restore.
            cairo_save(cr);
            cairo_translate(cr, mid, baseline - cap.height / 2);
            cairo_rotate(cr, sign * style.bounce * M_PI / 180.0);
            cairo_translate(cr, -mid, -(baseline - cap.height / 2) + sign * style.bounce * 0.25 * size / 20);
            cairo_move_to(cr, gx, baseline);
            cairo_text_path(cr, g.text.c_str());
            cairo_restore(cr);
        }
        else
        {
            cairo_move_to(cr, gx, baseline);
            cairo_text_path(cr, g.text.c_str());
        }
    }
    // The font and transform are dropped, but the added path stays on cr for the caller.
    cairo_restore(cr);
    return size;
}

double Lettering::Draw(Canvas& canvas, const std::string& text, double cx, double cy, double size, double maxWidth,
                       const TextStyle& s)
{
    cairo_t* cr = canvas.Cr();
    cairo_new_path(cr);
    const double used = Path(cr, s, text, cx, cy, size, maxWidth);
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_new_path(cr);
    auto addPath = [path](cairo_t* c) { cairo_append_path(c, path); };
    double x0, y0, x1, y1;
    {
        cairo_append_path(cr, path);
        // Extents come from the unstroked path, so the gradient and gloss span the letters' ink,
        // not their edges.
        cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
        cairo_new_path(cr);
    }
    // Strokes below use twice this width because half of each stroke lies inside the letters.
    const double edge = s.outlineWidth + s.embolden;

    // The integer argument is 12% of the used size but at least 3, e.g. 6 at size 50.
    if (s.glow > 0)
        Draw::Glow(canvas, addPath, static_cast<int>(std::max(3.0, used * 0.12)), s.glowColor, s.glow,
                   edge + s.sticker + used * 0.06);
    if (s.shadow > 0)
    {
        // The shadow shape is the letters plus a sticker-wide stroke, so it follows the full outer
        // silhouette.
        Draw::Shadow(
            canvas,
            [&](cairo_t* c) {
                cairo_append_path(c, path);
                cairo_set_line_width(c, 2 * (edge + s.sticker));
                cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
                cairo_stroke_preserve(c);
            },
            s.shadowOffset * 0.6, s.shadowOffset, static_cast<int>(std::max(2.0, s.shadowOffset)), Palette::ink,
            s.shadow);
    }
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The sticker is stroked first and widest, so the dark outline drawn over it leaves a band of
    // exactly sticker width outside.
    if (s.sticker > 0)
    {
        cairo_append_path(cr, path);
        cairo_set_line_width(cr, 2 * (edge + s.sticker));
        Draw::SetColor(cr, s.stickerColor);
        cairo_stroke(cr);
    }
    // Drawn only when outlineWidth > 0, though its width also includes embolden.
    if (s.outlineWidth > 0)
    {
        cairo_append_path(cr, path);
        cairo_set_line_width(cr, 2 * edge);
        Draw::SetColor(cr, s.outline);
        cairo_stroke(cr);
    }
    // Letters: gradient fill, thickened by a stroke of the same gradient.
    Draw::Linear(cr, 0, y0, 0, y1, {{0, s.top}, {1, s.bottom}});
    cairo_append_path(cr, path);
    if (s.embolden > 0)
    {
        cairo_set_line_width(cr, 2 * s.embolden);
        cairo_stroke_preserve(cr);
    }
    cairo_fill(cr);
    // Clipped to the letters, the gloss covers the top half of their box (padded by 10 pixels) and
    // fades from gloss to 30% of it.
    if (s.gloss > 0)
    {
        cairo_append_path(cr, path);
        cairo_clip(cr);
        const double mid = y0 + (y1 - y0) * 0.5;
        cairo_rectangle(cr, x0 - 10, y0 - 10, x1 - x0 + 20, mid - y0 + 10);
        Draw::Linear(cr, 0, y0, 0, mid, {{0, Draw::Grey(1), s.gloss}, {1, Draw::Grey(1), s.gloss * 0.3}});
        cairo_fill(cr);
    }
    cairo_restore(cr);
    cairo_path_destroy(path);
    return used;
}
