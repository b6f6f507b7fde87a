// A line (or block) of text rendered once into a picture with a soft coloured
// glow around the letters, so that big figures and titles (the level bonus,
// the final score, trophy titles, the high-score rows) can be drawn, faded,
// scaled and turned like any image.
#pragma once

#include "base/Color.h"
#include "render/Image.h"
#include "base/Point.h"

#include <memory>
#include <string>
#include <vector>

class Font;
class Random;
class Sprite;

class GlowText final
{
public:
    struct Style
    {
        Color text{1, 1, 1, 1};
        // One colour glows evenly; several run across the text from left to right.
        std::vector<Color> glow{Color(1, 0.85f, 0.3f, 1)};
        // How far the glow reaches past the letters, in pixels (0: no glow).
        int radius = 4;
        // Opacity of the glow where it is thickest (above 1 makes a denser halo).
        float strength = 1.6f;
    };

    GlowText();
    ~GlowText();
    GlowText(const GlowText&) = delete;
    GlowText& operator=(const GlowText&) = delete;

    // Renders the text in the application's font of that name ("Fonts\\bauhaus9336");
    // an empty text or a missing font leaves the picture empty (it then draws nothing).
    void Render(const std::string& fontName, const std::string& text, const Style& style);
    void Clear();

    // Centred at (x, y), scaled, then turned by degrees.
    void DrawCentered(float x, float y, float scale = 1, float degrees = 0) const;
    // With the text's first pen position at (x, y), as Font::Draw places it.
    void Draw(float x, float y) const;

    bool IsEmpty() const { return picture.IsEmpty(); }
    const std::string& Text() const { return text; }
    // Size of the picture, glow included.
    int Width() const { return picture.IsEmpty() ? 0 : picture.Width(); }
    int Height() const { return picture.IsEmpty() ? 0 : picture.Height(); }
    // Width of the letters alone.
    float TextWidth() const { return textWidth; }
    const Image& Picture() const { return picture; }
    // A pixel of the letters themselves (opacity at least one half), relative
    // to the picture's centre; false when the picture is empty.
    bool RandomLetterPixel(Random& generator, Point& offset) const;

private:
    Image picture;
    std::unique_ptr<Sprite> sprite;
    std::string text;
    float textWidth = 0;
    // Where the pen of the first line sits in the picture.
    int penX = 0, penY = 0;
    // The letters' own opacity (before the glow), for RandomLetterPixel.
    std::vector<uint8_t> letterAlpha;
};
