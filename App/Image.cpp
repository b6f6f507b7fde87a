/*
 * Holds a zero-filled pixel grid, clamping negative sizes to 0, and reads alpha from each pixel's
 * top byte.
 */
#include "Image.h"

Image::Image(int w, int h) : width(w > 0 ? w : 0), height(h > 0 ? h : 0), pixels(size_t(width) * size_t(height), 0) {}

int Image::AlphaAt(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return int(pixels[size_t(y) * size_t(width) + size_t(x)] >> 24);
}
