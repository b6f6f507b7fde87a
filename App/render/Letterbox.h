// Where a picture of fixed size lands in a window of any size: scaled as large
// as it fits with its aspect kept, centred, the rest of the window left as bars.
// One rectangle serves both drawing paths (the GL viewport, the software frame's
// presentation) and the mouse, so that a click lands on what the player sees.
#pragma once

#include "base/Point.h"

class Letterbox final
{
public:
    // An empty box: nothing shown, points pass through unchanged.
    Letterbox() = default;
    // A picture of source size placed in a window of window size (pixels).
    Letterbox(int sourceWidth, int sourceHeight, int windowWidth, int windowHeight);

    // The picture's rectangle in window pixels.
    int X() const { return x; }
    int Y() const { return y; }
    int Width() const { return width; }
    int Height() const { return height; }
    int SourceWidth() const { return sourceWidth; }
    int SourceHeight() const { return sourceHeight; }
    int WindowWidth() const { return windowWidth; }
    int WindowHeight() const { return windowHeight; }
    // Nothing can be shown (a zero-sized window or picture).
    bool IsEmpty() const { return width <= 0 || height <= 0; }
    // Window pixels per picture pixel on each axis (0 when empty).
    float ScaleX() const;
    float ScaleY() const;
    // The whole number k when the picture is shown exactly k times its size on
    // both axes (1 at its own size), else 0.
    int WholeScale() const;
    // The picture fills the window at its own size: no scaling, no bars.
    bool IsNative() const;
    // Part of the window lies outside the picture.
    bool HasBars() const;

    // A window point as a picture point. Points in the bars clamp to the
    // picture's edge; points outside the window (a drag that left it, or the
    // far-away point that stands for "no pointer") follow the same scale
    // unclamped. An empty box passes points through unchanged.
    Point ToSource(float windowX, float windowY) const;
    // A picture point as a window point (the inverse, without clamping).
    Point ToWindow(float sourceX, float sourceY) const;

    bool operator==(const Letterbox& other) const = default;

private:
    int sourceWidth = 0, sourceHeight = 0;
    int windowWidth = 0, windowHeight = 0;
    int x = 0, y = 0, width = 0, height = 0;
};
