/*
 * Wraps a cairo ARGB32 image surface and its drawing context, and edits its pixels directly
 * through Row. Each pixel is a premultiplied 32-bit value with alpha in bits 24–31, then red,
 * green and blue. Every direct edit calls cairo_surface_flush before touching memory and
 * cairo_surface_mark_dirty afterwards, so cairo drawing and hand edits see each other. Blur splits
 * the image into four float planes, runs repeated box passes over each and packs the result back.
 * SavePng and LoadPng convert between libpng's straight-alpha RGBA bytes and cairo's premultiplied
 * layout.
 */
#include "Canvas.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
// Deleter for FilePtr, so every early return from SavePng or LoadPng closes the file.
struct FileCloser
{
    void operator()(FILE* f) const
    {
        if (f)
            std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// Extracts one 8-bit channel by bit shift: 0 is blue, 8 green, 16 red, 24 alpha.
uint8_t Channel(uint32_t p, int shift) { return static_cast<uint8_t>((p >> shift) & 0xFF); }

// One horizontal box pass over one channel plane, running sum, clamped edges.
void BoxPass(std::vector<float>& plane, int w, int h, int radius, bool horizontal)
{
    // Handles both directions: a horizontal pass walks the h rows of length w, and a vertical pass
    // walks the w columns of length h.
    const int len = horizontal ? w : h;
    const int lines = horizontal ? h : w;
    std::vector<float> line(static_cast<size_t>(len));
    // The window is always divided by its full width, even where it hangs off the edge. With
    // radius 1, the row [0,255,0] becomes [85,85,85].
    const float norm = 1.0f / static_cast<float>(2 * radius + 1);
    for (int l = 0; l < lines; ++l)
    {
        auto at = [&](int i) -> float& {
            return horizontal ? plane[static_cast<size_t>(l) * w + i] : plane[static_cast<size_t>(i) * w + l];
        };
        // Copies the line first, because at(i) is overwritten while later window sums still need
        // the original values.
        for (int i = 0; i < len; ++i)
            line[static_cast<size_t>(i)] = at(i);
        // Pixels outside the canvas count as transparent so that blurred
        // shapes fade out at the edges instead of smearing.
        float sum = 0;
        // Seeds the sum with the window centred on index 0, covering [-radius, radius] clipped to
        // the line.
        for (int i = -radius; i <= radius; ++i)
            if (i >= 0 && i < len)
                sum += line[static_cast<size_t>(i)];
        for (int i = 0; i < len; ++i)
        {
            at(i) = sum * norm;
            // Slides the window from [i-r, i+r] to [i+1-r, i+1+r] by adding the entering sample
            // and removing the leaving one.
            const int add = i + radius + 1;
            const int sub = i - radius;
            if (add < len)
                sum += line[static_cast<size_t>(add)];
            if (sub >= 0)
                sum -= line[static_cast<size_t>(sub)];
        }
    }
}
} // namespace

Canvas::Canvas(int w, int h)
    : width(w), height(h), surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)),
      cr(cairo_create(surface))
{
    // Starts every canvas fully transparent.
    Clear();
}

Canvas::~Canvas()
{
    // The context is released before the surface it draws on.
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

void Canvas::Clear()
{
    cairo_save(cr);
    // The CLEAR operator zeroes every pixel; save and restore put the previous operator back.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_restore(cr);
}

// Rows are addressed by cairo's stride, which can be wider than width*4.
uint32_t* Canvas::Row(int y) const
{
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    return reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
}

uint32_t Canvas::Pixel(int x, int y) const
{
    cairo_surface_flush(surface);
    // Coordinates outside the canvas read as 0, which is fully transparent.
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    return Row(y)[x];
}

void Canvas::Blur(int radius)
{
    if (radius < 1)
        return;
    cairo_surface_flush(surface);
    const size_t n = static_cast<size_t>(width) * height;
    // Holds one float plane per channel, indexed by the shift divided by 8, so planes[3] is alpha.
    std::vector<float> planes[4];
    for (auto& p : planes)
        p.resize(n);
    for (int y = 0; y < height; ++y)
    {
        const uint32_t* row = Row(y);
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c)
                planes[c][static_cast<size_t>(y) * width + x] = Channel(row[x], c * 8);
    }
    // Three box passes in each direction approximate a Gaussian blur; each pass widens the spread
    // by radius on both sides.
    for (auto& p : planes)
        for (int pass = 0; pass < 3; ++pass)
        {
            BoxPass(p, width, height, radius, true);
            BoxPass(p, width, height, radius, false);
        }
    for (int y = 0; y < height; ++y)
    {
        uint32_t* row = Row(y);
        for (int x = 0; x < width; ++x)
        {
            uint32_t v = 0;
            const size_t i = static_cast<size_t>(y) * width + x;
            // Clamps alpha first so that colour can be clamped to it, keeping every pixel a valid
            // premultiplied value.
            const float a = std::clamp(planes[3][i], 0.0f, 255.0f);
            for (int c = 0; c < 4; ++c)
            {
                // Premultiplied colour never exceeds alpha.
                const float f = std::clamp(planes[c][i], 0.0f, a);
                v |= static_cast<uint32_t>(f + 0.5f) << (c * 8);
            }
            row[x] = v;
        }
    }
    cairo_surface_mark_dirty(surface);
}

// Replaces colour with luma using weights 299/587/114 per thousand, with +500 for rounding. Luma
// is capped at alpha so the pixel stays a valid premultiplied value; for example, r=g=b=200 with
// a=200 stays 200.
void Canvas::MakeGrey()
{
    cairo_surface_flush(surface);
    for (int y = 0; y < height; ++y)
    {
        uint32_t* row = Row(y);
        for (int x = 0; x < width; ++x)
        {
            const uint32_t p = row[x];
            const uint32_t a = Channel(p, 24);
            const uint32_t l = std::min<uint32_t>(
                a, (Channel(p, 16) * 299u + Channel(p, 8) * 587u + Channel(p, 0) * 114u + 500u) / 1000u);
            row[x] = (a << 24) | (l << 16) | (l << 8) | l;
        }
    }
    cairo_surface_mark_dirty(surface);
}

void Canvas::Tint(double r, double g, double b)
{
    cairo_surface_flush(surface);
    // Factors are ordered blue, green, red to match channel shifts 0, 8 and 16. Alpha is kept, and
    // factors clamp to [0,1] so colour never rises above alpha.
    const double k[3] = {b, g, r};
    for (int y = 0; y < height; ++y)
    {
        uint32_t* row = Row(y);
        for (int x = 0; x < width; ++x)
        {
            const uint32_t p = row[x];
            uint32_t v = p & 0xFF000000u;
            for (int c = 0; c < 3; ++c)
                v |= static_cast<uint32_t>(Channel(p, c * 8) * std::clamp(k[c], 0.0, 1.0) + 0.5) << (c * 8);
            row[x] = v;
        }
    }
    cairo_surface_mark_dirty(surface);
}

// Scales this canvas's colour by the other canvas's colour, over the overlap of the two sizes
// only. Alpha of this canvas is kept.
void Canvas::Multiply(const Canvas& colours)
{
    cairo_surface_flush(surface);
    cairo_surface_flush(colours.surface);
    const int h = std::min(height, colours.height), w = std::min(width, colours.width);
    for (int y = 0; y < h; ++y)
    {
        uint32_t* row = Row(y);
        const uint32_t* src = colours.Row(y);
        for (int x = 0; x < w; ++x)
        {
            const uint32_t p = row[x], q = src[x];
            const uint32_t qa = Channel(q, 24);
            uint32_t v = p & 0xFF000000u;
            for (int c = 0; c < 3; ++c)
            {
                // The colour canvas is premultiplied too: recover its straight colour.
                const uint32_t qc = qa ? std::min<uint32_t>(255u, Channel(q, c * 8) * 255u / qa) : 0u;
                // Multiplies by qc/255 with rounding. Since qc is at most 255, the result never
                // exceeds the original channel.
                v |= ((Channel(p, c * 8) * qc + 127u) / 255u) << (c * 8);
            }
            row[x] = v;
        }
    }
    cairo_surface_mark_dirty(surface);
}

void Canvas::FadeEdges(int margin)
{
    if (margin < 1)
        return;
    cairo_surface_flush(surface);
    for (int y = 0; y < height; ++y)
    {
        uint32_t* row = Row(y);
        for (int x = 0; x < width; ++x)
        {
            // d is the distance to the nearest edge, so border pixels have d=0.
            const int d = std::min({x, y, width - 1 - x, height - 1 - y});
            if (d >= margin)
                continue;
            // With margin 4, d=0 keeps 12.5 percent and d=3 keeps 87.5 percent. All four channels
            // are scaled so premultiplication stays consistent.
            const double f = (d + 0.5) / margin;
            const uint32_t p = row[x];
            uint32_t v = 0;
            for (int c = 0; c < 4; ++c)
                v |= static_cast<uint32_t>(Channel(p, c * 8) * f + 0.5) << (c * 8);
            row[x] = v;
        }
    }
    cairo_surface_mark_dirty(surface);
}

// Makes alpha binary: pixels below 128 become fully transparent, and the rest become opaque with
// their straight colour recovered. For example, a=128 with channel 64 gives (16320+64)/128 = 128.
void Canvas::HardenAlpha()
{
    cairo_surface_flush(surface);
    for (int y = 0; y < height; ++y)
    {
        uint32_t* row = Row(y);
        for (int x = 0; x < width; ++x)
        {
            const uint32_t p = row[x];
            const uint32_t a = Channel(p, 24);
            if (a < 128)
            {
                row[x] = 0;
                continue;
            }
            uint32_t v = 0xFF000000u;
            for (int c = 0; c < 3; ++c)
                v |= std::min<uint32_t>(255u, (Channel(p, c * 8) * 255u + a / 2) / a) << (c * 8);
            row[x] = v;
        }
    }
    cairo_surface_mark_dirty(surface);
}

// Scales all four channels, alpha included, by the factor clamped to [0,1]. This fades the whole
// canvas while keeping it premultiplied.
void Canvas::FadeAlpha(double factor)
{
    cairo_surface_flush(surface);
    const double f = std::clamp(factor, 0.0, 1.0);
    for (int y = 0; y < height; ++y)
    {
        uint32_t* row = Row(y);
        for (int x = 0; x < width; ++x)
        {
            const uint32_t p = row[x];
            uint32_t v = 0;
            for (int c = 0; c < 4; ++c)
                v |= static_cast<uint32_t>(Channel(p, c * 8) * f + 0.5) << (c * 8);
            row[x] = v;
        }
    }
    cairo_surface_mark_dirty(surface);
}

void Canvas::Stamp(const Canvas& other, double x, double y, double alpha)
{
    // Flushes the source so its pending drawing is complete before it is used as a paint source.
    // Save and restore keep the source surface from staying set on this context.
    cairo_surface_flush(other.surface);
    cairo_save(cr);
    cairo_set_source_surface(cr, other.surface, x, y);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

bool Canvas::SavePng(const std::string& path) const
{
    cairo_surface_flush(surface);
    FilePtr file(std::fopen(path.c_str(), "wb"));
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Conversion to straight alpha happens before setjmp, so a libpng error only has to clean up
    // the libpng structures.
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
    {
        const uint32_t* row = Row(y);
        for (int x = 0; x < width; ++x)
        {
            const uint32_t p = row[x];
            const uint32_t a = Channel(p, 24);
            uint8_t* out = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            out[3] = static_cast<uint8_t>(a);
            if (a == 0)
            {
                out[0] = out[1] = out[2] = 0;
                continue;
            }
            // Undo cairo's premultiplication so that the file holds straight alpha.
            out[0] = static_cast<uint8_t>(std::min<uint32_t>(255u, (Channel(p, 16) * 255u + a / 2) / a));
            out[1] = static_cast<uint8_t>(std::min<uint32_t>(255u, (Channel(p, 8) * 255u + a / 2) / a));
            out[2] = static_cast<uint8_t>(std::min<uint32_t>(255u, (Channel(p, 0) * 255u + a / 2) / a));
        }
    }
    // libpng reports write errors by longjmp back to here. The half-written file is still closed
    // by FilePtr.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 6);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, &rgba[static_cast<size_t>(y) * width * 4]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

std::unique_ptr<Canvas> Canvas::LoadPng(const std::string& path)
{
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return nullptr;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return nullptr;
    png_infop info = png_create_info_struct(png);
    if (!info)
    {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return nullptr;
    }
    // Declared before setjmp so that a longjmp back finds them still in scope, and the return
    // below destroys them normally.
    std::unique_ptr<Canvas> canvas;
    std::vector<uint8_t> rgba;
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return nullptr;
    }
    png_init_io(png, file.get());
    png_read_info(png, info);
    // These transforms turn palette, grey, low-bit and 16-bit images into 8-bit RGBA. Images
    // without alpha get an opaque 0xFF filler.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    // Refreshes info so that width, height and row layout reflect the requested transforms.
    png_read_update_info(png, info);
    const int w = static_cast<int>(png_get_image_width(png, info));
    const int h = static_cast<int>(png_get_image_height(png, info));
    rgba.resize(static_cast<size_t>(w) * h * 4);
    rows.resize(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        rows[static_cast<size_t>(y)] = &rgba[static_cast<size_t>(y) * w * 4];
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);

    canvas = std::make_unique<Canvas>(w, h);
    cairo_surface_flush(canvas->surface);
    for (int y = 0; y < h; ++y)
    {
        uint32_t* row = canvas->Row(y);
        for (int x = 0; x < w; ++x)
        {
            const uint8_t* in = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            const uint32_t a = in[3];
            // Premultiplies with rounding. For example, channel 255 with a=128 gives
            // (32640+127)/255 = 128.
            auto pre = [a](uint32_t c) { return (c * a + 127u) / 255u; };
            row[x] = (a << 24) | (pre(in[0]) << 16) | (pre(in[1]) << 8) | pre(in[2]);
        }
    }
    cairo_surface_mark_dirty(canvas->surface);
    return canvas;
}
