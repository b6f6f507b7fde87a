/*
 * Plain float helpers for planar and 3D distances, degree-based directions and rotation, a random
 * vector from the shared generator, and power-of-two and clamp tests.
 */
#include "base/Geometry.h"

#include "base/Random.h"

#include <cmath>

namespace Geometry
{
float DistanceSquared(float x1, float y1, float x2, float y2) { return (x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1); }
float Distance(float x1, float y1, float x2, float y2) { return std::sqrt(DistanceSquared(x1, y1, x2, y2)); }

float DistanceSquared3D(float x1, float y1, float z1, float x2, float y2, float z2)
{
    return DistanceSquared(x1, y1, x2, y2) + (z2 - z1) * (z2 - z1);
}

float Distance3D(float x1, float y1, float z1, float x2, float y2, float z2)
{
    return std::sqrt(DistanceSquared3D(x1, y1, z1, x2, y2, z2));
}

Point AngleVector(float degrees)
{
    // Degrees become radians first; 0 gives (0, -1) and 90 gives (1, 0), so the vector points up
    // at 0 and turns clockwise on the y-down screen.
    float t = degrees * kPi / 180.0f;
    return Point(std::sin(t), -std::cos(t));
}

Point RotateAbout(float px, float py, float cx, float cy, float degrees)
{
    float dx = px - cx, dy = py - cy;
    float t = degrees * kPi / 180.0f;
    float c = std::cos(t), s = std::sin(t);
    return Point(cx - c * dx + s * dy, cy - s * dx - c * dy);
}

Point RandomVector(float length)
{
    // Direction first, then length, in this order: the sequence of draws matters.
    Point v = AngleVector(float(gRandom.Get(360)));
    return v * (gRandom.GetFloat() * length);
}

int NextPowerOfTwo(int n)
{
    // Doubling from 1 means any n <= 1, zero and negatives included, gives 1; n = 5 steps 1, 2, 4,
    // 8 and returns 8.
    int p = 1;
    while (p < n) p <<= 1;
    return p;
}

// n & (n - 1) clears the lowest set bit, so 8 & 7 is 0 while 6 & 5 is 4.
bool IsPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

float Clamp(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }
} // namespace Geometry
