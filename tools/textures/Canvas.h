#pragma once
// A cairo drawing surface that the texture generators paint on and save as a
// straight-alpha 8-bit RGBA PNG.

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>

class Canvas final
{
public:
    // Creates a fully transparent canvas of the given size in pixels.
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // The cairo context that draws on this canvas.
    cairo_t* Cr() const { return cr; }
    // The cairo image surface (premultiplied ARGB32) behind the context.
    cairo_surface_t* Surface() const { return surface; }
    int Width() const { return width; }
    int Height() const { return height; }

    // Makes every pixel transparent.
    void Clear();
    // Premultiplied ARGB32 pixel at (x, y); flushes pending drawing first.
    uint32_t Pixel(int x, int y) const;
    // Blurs colour and alpha with three box passes of the given radius (a cheap Gaussian).
    void Blur(int radius);
    // Replaces every colour by its luminance, keeping alpha (layers that the game tints).
    void MakeGrey();
    // Multiplies every pixel by an opaque colour, as the game's tinting does.
    void Tint(double r, double g, double b);
    // Multiplies every pixel's colour by the colour of the same pixel of another canvas
    // of the same size (its alpha is ignored), keeping this canvas's alpha.
    void Multiply(const Canvas& colours);
    // Fades alpha to zero over the outermost margin pixels, so art cut by the edge ends softly.
    void FadeEdges(int margin);
    // Makes every pixel either opaque (alpha above half) or fully transparent.
    void HardenAlpha();
    // Scales the alpha of every pixel by the factor.
    void FadeAlpha(double factor);
    // Paints another canvas at (x, y) with the given opacity.
    void Stamp(const Canvas& other, double x, double y, double alpha = 1.0);

    // Writes the canvas as an 8-bit RGBA PNG with straight alpha and no time stamp.
    bool SavePng(const std::string& path) const;
    // Reads an 8-bit or 16-bit PNG of any colour type; null when the file cannot be read.
    static std::unique_ptr<Canvas> LoadPng(const std::string& path);

private:
    uint32_t* Row(int y) const;

    int width;
    int height;
    cairo_surface_t* surface;
    cairo_t* cr;
};
