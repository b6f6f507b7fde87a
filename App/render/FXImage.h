// An Image with pixel effects, used to prepare glyphs, decorations and text
// pictures: fills, tinted blits, outlines, smoothing, crops and text rendered
// from a Font's glyph images. Colours are floats 0..1 (x 255 to bytes).
#pragma once

#include "base/Color.h"
#include "render/Image.h"
#include "base/Rect.h"

class Font;

class FXImage final : public Image
{
public:
    FXImage() = default;
    FXImage(int width, int height) : Image(width, height) {}

    // Every pixel becomes the colour; with `withAlpha` false the alphas stay.
    void Fill(const Color& color, bool withAlpha = true);
    // Draws another image over this one at (x, y), by its alpha, multiplied by the
    // colour unless it is opaque white; pixels outside either image are skipped.
    void Blit(const Image& source, int x, int y, const Color& color = Color(1, 1, 1, 1));
    // The same for a rectangle of the source.
    void Blit(const Image& source, const Rect& part, int x, int y, const Color& color = Color(1, 1, 1, 1));
    // Copies a rectangle of another image unchanged to (x, y), clipped to both.
    void BlitRegion(const Image& source, int sx, int sy, int w, int h, int x, int y);
    // The smallest rectangle holding every pixel whose alpha is not 0; (0, 0, 1, 1) when none.
    Rect BoundsOfVisible() const;
    // Keeps a rectangle; a rectangle of zeros means BoundsOfVisible.
    void Crop(const Rect& rect);
    // Red, green and blue become min(255, brightness x 255 + their average).
    void Grey(float brightness);
    // Grey, then each channel multiplied by r, g, b and clamped.
    void GreyTint(float brightness, float r, float g, float b);
    // Multiplies red, green and blue by the factors, clamped to 255.
    void Tint(float r, float g, float b);
    void Invert();
    void ClearRed();
    void ClearGreen();
    void ClearBlue();
    // Paints the colour around the visible pixels within `radius` (a round pen),
    // outside them only.
    void Outline(int radius, const Color& color);
    // 3 x 3 average of the colours; neighbours with alpha below 6 count as the
    // centre pixel, so that no colour bleeds in from transparent areas.
    void Smooth();
    // Renders the text's glyph images (text-description fonts) with the first
    // line's pen at (x, y), in the colour.
    void DrawText(const Font& font, const std::string& text, const Color& color, int x = 0, int y = 0);
};
