/*
 * Computes the tile grid for a large image. TileSize picks a side for each axis; Split then lays
 * full tiles on that grid and gives the last column, the last row and the corner their own sizes
 * through Texture::TextureSize.
 */
#include "render/TextureMosaic.h"

#include "base/Geometry.h"
#include "render/Graphics.h"
#include "render/Texture.h"

int TextureMosaic::TileSize(int n, int maximum)
{
    // A side at or above the device limit uses the limit itself, and the remainder becomes a
    // smaller last tile.
    if (maximum > 0 && n >= maximum) return maximum;
    int f = 1;
    while (f < n) f <<= 1;
    // For example, n = 200 rounds up to 256 and wastes 56, so it is kept. n = 300 rounds up to 512
    // and wastes 212, so halving starts at 256, where 300 % 256 = 44 ends the loop.
    if (f - n < 65) return f;
    int g = f / 2;
    while (g > 1 && n % g > 63 && !Geometry::IsPowerOfTwo(n % g)) g /= 2;
    return g;
}

void TextureMosaic::Split(int width, int height)
{
    tiles.clear();
    if (width <= 0 || height <= 0) return;
    int tw = TileSize(width, int(gGraphics.MaxTextureWidth()));
    int th = TileSize(height, int(gGraphics.MaxTextureHeight()));
    // Minimum and aspect corrections follow the ordinary texture size rule.
    Texture::TextureSize(tw, th);

    // A remainder of zero means the image ends on a tile boundary, so the last tile is a full one.
    int lw = width % tw, lh = height % th;
    if (lw == 0) lw = tw;
    if (lh == 0) lh = th;
    int lastColW = lw, lastColH = th;
    Texture::TextureSize(lastColW, lastColH);
    int lastRowW = tw, lastRowH = lh;
    Texture::TextureSize(lastRowW, lastRowH);
    int cornerW = lw, cornerH = lh;
    Texture::TextureSize(cornerW, cornerH);

    int columns = (width + tw - 1) / tw, rows = (height + th - 1) / th;
    // Tiles sit on the grid of the full tile size; only the last row and column differ.
    for (int r = 0; r < rows; r++)
    {
        bool lastRow = r == rows - 1;
        for (int c = 0; c < columns; c++)
        {
            bool lastCol = c == columns - 1;
            int w = tw, h = th;
            if (lastRow && lastCol) w = cornerW, h = cornerH;
            else if (lastCol) w = lastColW, h = lastColH;
            else if (lastRow) w = lastRowW, h = lastRowH;
            tiles.push_back(Rect(float(c * tw), float(r * th), float(w), float(h)));
        }
    }
}
