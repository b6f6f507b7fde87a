// A 32-bit pixel image, bytes blue, green, red, alpha in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class Image
{
public:
    Image() = default;
    Image(int width, int height);
    virtual ~Image() = default;

    int Width() const { return width; }
    int Height() const { return height; }
    // The alpha byte at (x, y); 0 outside the image.
    int AlphaAt(int x, int y) const;
    uint32_t* Pixels() { return pixels.data(); }
    const uint32_t* Pixels() const { return pixels.data(); }

protected:
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};
