// An axis-aligned rectangle: x, y, width, height.
#pragma once

struct Rect
{
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Rect() = default;
    constexpr Rect(float rx, float ry, float w, float h) : x(rx), y(ry), width(w), height(h) {}

    // Left and top edges are inside, right and bottom edges outside.
    bool Contains(float px, float py) const { return x <= px && px < x + width && y <= py && py < y + height; }
    // Strict: touching rectangles do not overlap.
    bool Overlaps(float ox, float oy, float ow, float oh) const
    {
        return x < ox + ow && y < oy + oh && ox < x + width && oy < y + height;
    }
    // Becomes the intersection with `other`; without overlap the result has zero
    // width or height on the edge of `other`, never a negative size.
    void ClipTo(const Rect& other);
    // A random point inside, drawn with the global generator.
    struct Point RandomPoint() const;

    bool operator==(const Rect& o) const = default;
};
