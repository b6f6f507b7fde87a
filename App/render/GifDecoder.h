// The program's own GIF decoder: GIF87a and GIF89a, global and local colour
// tables, the transparent index of a graphic control extension, interlaced rows
// and LZW data with code sizes up to 12 bits. Each image descriptor in the file
// replaces the previous picture; the last one wins.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class GifDecoder final
{
public:
    // Decodes the bytes into width x height pixels 0xAARRGGBB (transparent pixels
    // are 0). False when the data is not a GIF or holds no image.
    static bool Decode(const uint8_t* data, size_t size, int& width, int& height, std::vector<uint32_t>& pixels);
};
