/*
 * Pixel effects on an Image's ARGB buffer, each working in place on the whole picture or a clipped
 * part of it. Float colours become bytes through Byte, and Make clamps every channel to 255 when
 * packing, so scaling effects need no checks of their own. Outline and Smooth read a copy of the
 * pixels so their own writes never feed later results; DrawText places a Font's glyph images
 * through the tinted Blit.
 */
#include "render/FXImage.h"

#include "render/Font.h"

#include <algorithm>
#include <cmath>

namespace
{
// Truncates rather than rounds: 0.5 gives 127, and values outside 0..1 clamp to 0 or 255.
uint32_t Byte(float v) { return uint32_t(std::clamp(int(v * 255.0f), 0, 255)); }
uint32_t Channel(uint32_t p, int shift) { return (p >> shift) & 0xFF; }
uint32_t Make(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return (std::min(a, 255u) << 24) | (std::min(r, 255u) << 16) | (std::min(g, 255u) << 8) | std::min(b, 255u);
}
} // namespace

void FXImage::Fill(const Color& color, bool withAlpha)
{
    uint32_t value = Make(Byte(color.a), Byte(color.r), Byte(color.g), Byte(color.b));
    for (uint32_t& p : pixels) p = withAlpha ? value : (p & 0xFF000000u) | (value & 0x00FFFFFFu);
}

void FXImage::Blit(const Image& source, int x, int y, const Color& color)
{
    Blit(source, Rect(0, 0, float(source.Width()), float(source.Height())), x, y, color);
}

void FXImage::Blit(const Image& source, const Rect& part, int x, int y, const Color& color)
{
    if (IsEmpty() || source.IsEmpty()) return;
    // Opaque white would leave every channel unchanged, so the per-pixel multiply is skipped for
    // it.
    bool white = color.r == 1 && color.g == 1 && color.b == 1 && color.a == 1;
    uint32_t cr = Byte(color.r), cg = Byte(color.g), cb = Byte(color.b), ca = Byte(color.a);
    int sx0 = int(part.x), sy0 = int(part.y), w = int(part.width), h = int(part.height);
    for (int row = 0; row < h; row++)
        for (int col = 0; col < w; col++)
        {
            int sx = sx0 + col, sy = sy0 + row, dx = x + col, dy = y + row;
            if (sx < 0 || sy < 0 || sx >= source.Width() || sy >= source.Height()) continue;
            if (dx < 0 || dy < 0 || dx >= width || dy >= height) continue;
            uint32_t s = source.PixelAt(sx, sy);
            // Each channel is scaled by the colour's byte: red 200 with a colour red of 0.5 (byte
            // 127) gives 200 * 127 / 255 = 99.
            if (!white)
                s = Make(Channel(s, 24) * ca / 255, Channel(s, 16) * cr / 255, Channel(s, 8) * cg / 255,
                         Channel(s, 0) * cb / 255);
            uint32_t a = s >> 24;
            if (a == 0) continue;
            uint32_t& d = pixels[size_t(dy) * size_t(width) + size_t(dx)];
            if (a == 255)
            {
                d = s;
                continue;
            }
            // Source over destination.
            uint32_t da = d >> 24, outA = a + da * (255 - a) / 255;
            auto mix = [&](int shift) {
                uint32_t sc = Channel(s, shift), dc = Channel(d, shift);
                return outA ? (sc * a + dc * da * (255 - a) / 255) / outA : 0;
            };
            d = Make(outA, mix(16), mix(8), mix(0));
        }
}

void FXImage::BlitRegion(const Image& source, int sx, int sy, int w, int h, int x, int y)
{
    if (IsEmpty() || source.IsEmpty()) return;
    for (int row = 0; row < h; row++)
        for (int col = 0; col < w; col++)
        {
            int fx = sx + col, fy = sy + row, tx = x + col, ty = y + row;
            if (fx < 0 || fy < 0 || fx >= source.Width() || fy >= source.Height()) continue;
            if (tx < 0 || ty < 0 || tx >= width || ty >= height) continue;
            // Alpha is copied too, with no blending, so transparent source pixels clear the
            // destination.
            pixels[size_t(ty) * size_t(width) + size_t(tx)] = source.PixelAt(fx, fy);
        }
}

Rect FXImage::BoundsOfVisible() const
{
    // The starts begin past the far edge and the ends before the first pixel, so x1 still below 0
    // means nothing was visible; pixels seen at x 3 to 5 give x 3, width 3.
    int x0 = width, y0 = height, x1 = -1, y1 = -1;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            if (pixels[size_t(y) * size_t(width) + size_t(x)] >> 24)
            {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    if (x1 < 0) return Rect(0, 0, 1, 1);
    return Rect(float(x0), float(y0), float(x1 - x0 + 1), float(y1 - y0 + 1));
}

void FXImage::Crop(const Rect& rect)
{
    if (IsEmpty()) return;
    Rect r = rect;
    if (r.x == 0 && r.y == 0 && r.width == 0 && r.height == 0) r = BoundsOfVisible();
    // The rectangle's floats are truncated to whole pixels before the copy.
    CopyRegion(*this, int(r.x), int(r.y), int(r.width), int(r.height));
}

void FXImage::Grey(float brightness)
{
    // Negative brightness adds nothing; brightness 0.1 adds 25, so red, green and blue of 30, 60
    // and 90 all become 25 + 60 = 85.
    uint32_t add = Byte(std::max(0.0f, brightness));
    for (uint32_t& p : pixels)
    {
        uint32_t v = std::min(255u, add + (Channel(p, 16) + Channel(p, 8) + Channel(p, 0)) / 3);
        p = (p & 0xFF000000u) | (v << 16) | (v << 8) | v;
    }
}

void FXImage::GreyTint(float brightness, float r, float g, float b)
{
    Grey(brightness);
    Tint(r, g, b);
}

void FXImage::Tint(float r, float g, float b)
{
    // Negative products clamp to 0 here and large ones to 255 in Make: a channel of 200 tinted by
    // 1.5 becomes 255.
    for (uint32_t& p : pixels)
        p = Make(p >> 24, uint32_t(std::max(0.0f, float(Channel(p, 16)) * r)),
                 uint32_t(std::max(0.0f, float(Channel(p, 8)) * g)), uint32_t(std::max(0.0f, float(Channel(p, 0)) * b)));
}

void FXImage::Invert()
{
    // XOR with the low 24 bits flips red, green and blue and leaves the alpha.
    for (uint32_t& p : pixels) p ^= 0x00FFFFFFu;
}

void FXImage::ClearRed()
{
    for (uint32_t& p : pixels) p &= 0xFF00FFFFu;
}

void FXImage::ClearGreen()
{
    for (uint32_t& p : pixels) p &= 0xFFFF00FFu;
}

void FXImage::ClearBlue()
{
    for (uint32_t& p : pixels) p &= 0xFFFFFF00u;
}

void FXImage::Outline(int radius, const Color& color)
{
    if (IsEmpty() || radius <= 0) return;
    // Testing the original keeps freshly painted outline pixels from counting as visible, which
    // would spread the outline further along each row.
    std::vector<uint32_t> source = pixels;
    uint32_t value = Make(Byte(color.a), Byte(color.r), Byte(color.g), Byte(color.b));
    int r2 = radius * radius;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
        {
            if (source[size_t(y) * size_t(width) + size_t(x)] >> 24) continue;  // outside only
            bool near = false;
            for (int dy = -radius; dy <= radius && !near; dy++)
                for (int dx = -radius; dx <= radius && !near; dx++)
                {
                    // Offsets beyond the radius are skipped to make the pen round: with radius 2,
                    // the offset (2, 1) has 5 > 4.
                    if (dx * dx + dy * dy > r2) continue;
                    int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
                    near = (source[size_t(ny) * size_t(width) + size_t(nx)] >> 24) != 0;
                }
            if (near) pixels[size_t(y) * size_t(width) + size_t(x)] = value;
        }
}

void FXImage::Smooth()
{
    if (IsEmpty()) return;
    std::vector<uint32_t> source = pixels;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
        {
            uint32_t centre = source[size_t(y) * size_t(width) + size_t(x)];
            uint32_t r = 0, g = 0, b = 0;
            for (int dy = -1; dy <= 1; dy++)
                for (int dx = -1; dx <= 1; dx++)
                {
                    // Clamping repeats the border pixels at the edges; all nine samples are
                    // divided by 9 and the centre's alpha is kept.
                    int nx = std::clamp(x + dx, 0, width - 1), ny = std::clamp(y + dy, 0, height - 1);
                    uint32_t n = source[size_t(ny) * size_t(width) + size_t(nx)];
                    if ((n >> 24) < 6) n = centre;
                    r += Channel(n, 16), g += Channel(n, 8), b += Channel(n, 0);
                }
            pixels[size_t(y) * size_t(width) + size_t(x)] = (centre & 0xFF000000u) | ((r / 9) << 16) | ((g / 9) << 8) | (b / 9);
        }
}

void FXImage::DrawText(const Font& font, const std::string& text, const Color& color, int x, int y)
{
    std::vector<Point> positions;
    font.GetCharPositions(text, positions);
    const std::u32string characters = Font::CodePoints(text);
    // Positions and code points are matched by index, stopping at the shorter list; characters
    // without a glyph image are skipped.
    for (size_t i = 0; i < characters.size() && i < positions.size(); i++)
    {
        const Image* glyph = font.CharImage(characters[i]);
        if (glyph) Blit(*glyph, x + int(positions[i].x), y + int(positions[i].y), color);
    }
}
