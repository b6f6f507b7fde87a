// Four corner points, in order x1, y1 ... x4, y4.
#pragma once

#include "base/Point.h"

struct Quad
{
    Point p[4];

    // Multiplies all eight coordinates by a factor.
    Quad& operator*=(float factor)
    {
        for (Point& q : p) q = q * factor;
        return *this;
    }
};
