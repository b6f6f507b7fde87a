// Geometry helpers shared by effects and drawing. Angles are in degrees and
// run clockwise on screen: 0 points up, 90 to the right.
#pragma once

#include "base/Point.h"

namespace Geometry
{
// The value of pi the whole game uses.
inline constexpr float kPi = 3.1415925f;

float Distance(float x1, float y1, float x2, float y2);
float DistanceSquared(float x1, float y1, float x2, float y2);
float Distance3D(float x1, float y1, float z1, float x2, float y2, float z2);
float DistanceSquared3D(float x1, float y1, float z1, float x2, float y2, float z2);
// Unit vector for an angle: (sin t, -cos t).
Point AngleVector(float degrees);
// Rotates (px, py) about (cx, cy).
Point RotateAbout(float px, float py, float cx, float cy, float degrees);
// A vector of random direction (whole degrees) and random length 0..length.
Point RandomVector(float length);
// The smallest power of two >= n, starting from 1.
int NextPowerOfTwo(int n);
// Exactly one bit set.
bool IsPowerOfTwo(int n);
float Clamp(float v, float lo, float hi);
} // namespace Geometry
