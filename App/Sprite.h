// An image drawn by name with position, scale, rotation and tint.
#pragma once

#include "Image.h"

class Sprite
{
public:
    virtual ~Sprite() = default;

    int Width() const { return width; }
    int Height() const { return height; }
    // Opacity 0..1 of the pixel at (x, y) of the source image; 0 outside.
    float GetOpacity(int x, int y) const;

protected:
    int width = 0, height = 0;
    Image source;
};
