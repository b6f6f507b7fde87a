/*
 * Computes, once in the constructor, the centred rectangle that keeps the picture's aspect, and
 * answers every later query from the stored sizes and that rectangle. Negative sizes are taken as
 * 0, and a zero size anywhere leaves the rectangle 0 x 0, which the queries treat as empty.
 */
#include "render/Letterbox.h"

#include <algorithm>
#include <cstdint>

Letterbox::Letterbox(int srcWidth, int srcHeight, int winWidth, int winHeight)
    : sourceWidth(std::max(srcWidth, 0)), sourceHeight(std::max(srcHeight, 0)), windowWidth(std::max(winWidth, 0)),
      windowHeight(std::max(winHeight, 0))
{
    // Returning here keeps width and height 0, so IsEmpty holds and the scale queries give 0.
    if (sourceWidth == 0 || sourceHeight == 0 || windowWidth == 0 || windowHeight == 0) return;
    // Integer arithmetic, so that pictures of one aspect (the 800 x 600 screen
    // and the 640 x 480 safe-mode frame) always get the very same rectangle.
    int64_t sw = sourceWidth, sh = sourceHeight, ww = windowWidth, wh = windowHeight;
    // Cross-multiplied aspect test: true when the window is no wider in proportion than the
    // picture, so equal aspects take this branch.
    if (ww * sh <= wh * sw)
    {
        // The window is narrower than the picture: full width, bars above and below.
        width = windowWidth;
        // (2a + b) / 2b rounds a / b to the nearest integer; the cap stops rounding from exceeding
        // the window.
        height = int(std::min<int64_t>((2 * ww * sh + sw) / (2 * sw), wh));
    }
    else
    {
        height = windowHeight;
        // Example: 800 x 600 in 1920 x 1080 gives (1,728,000 + 600) / 1200 = 1440, so x = 240 and
        // y = 0.
        width = int(std::min<int64_t>((2 * wh * sw + sh) / (2 * sh), ww));
    }
    x = (windowWidth - width) / 2;
    y = (windowHeight - height) / 2;
}

float Letterbox::ScaleX() const { return IsEmpty() ? 0.0f : float(width) / float(sourceWidth); }
float Letterbox::ScaleY() const { return IsEmpty() ? 0.0f : float(height) / float(sourceHeight); }

int Letterbox::WholeScale() const
{
    // 800 x 600 shown at 1600 x 1200 gives 2; shown at 1440 x 1080 it gives 0.
    if (IsEmpty() || width % sourceWidth != 0) return 0;
    int k = width / sourceWidth;
    return height == k * sourceHeight ? k : 0;
}

bool Letterbox::IsNative() const
{
    return !IsEmpty() && width == sourceWidth && height == sourceHeight && width == windowWidth &&
           height == windowHeight;
}

bool Letterbox::HasBars() const { return !IsEmpty() && (width != windowWidth || height != windowHeight); }

Point Letterbox::ToSource(float windowX, float windowY) const
{
    if (IsEmpty()) return Point(windowX, windowY);
    float sx = (windowX - float(x)) * float(sourceWidth) / float(width);
    float sy = (windowY - float(y)) * float(sourceHeight) / float(height);
    // Inside the window but beside the picture: the nearest picture pixel.
    bool inWindow = windowX >= 0 && windowY >= 0 && windowX < float(windowWidth) && windowY < float(windowHeight);
    if (inWindow)
    {
        // With x = 240, window x 100 would map below 0 and is pinned to column 0.
        if (windowX < float(x)) sx = 0;
        else if (windowX >= float(x + width)) sx = float(sourceWidth - 1);
        if (windowY < float(y)) sy = 0;
        else if (windowY >= float(y + height)) sy = float(sourceHeight - 1);
    }
    return Point(sx, sy);
}

Point Letterbox::ToWindow(float sourceX, float sourceY) const
{
    if (IsEmpty()) return Point(sourceX, sourceY);
    return Point(float(x) + sourceX * float(width) / float(sourceWidth),
                 float(y) + sourceY * float(height) / float(sourceHeight));
}
