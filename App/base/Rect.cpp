/*
 * Clips a rectangle to another and picks a random point within it using the shared generator.
 */
#include "base/Rect.h"

#include "base/Point.h"
#include "base/Random.h"

#include <algorithm>

void Rect::ClipTo(const Rect& other)
{
    // Each edge is clamped into the other's span; a rectangle wholly left of other gets left =
    // right = other.x, so width 0.
    float left = std::clamp(x, other.x, other.x + other.width);
    float top = std::clamp(y, other.y, other.y + other.height);
    float right = std::clamp(x + width, other.x, other.x + other.width);
    float bottom = std::clamp(y + height, other.y, other.y + other.height);
    x = left;
    y = top;
    width = std::max(0.0f, right - left);
    height = std::max(0.0f, bottom - top);
}

Point Rect::RandomPoint() const
{
    // x is drawn first, always: argument order would leave it to the compiler.
    float dx = float(gRandom.Get(int(width), width < 0));
    float dy = float(gRandom.Get(int(height), height < 0));
    return Point(x + dx, y + dy);
}
