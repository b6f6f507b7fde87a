// The built-in 5 x 7 font of the debug overlay (frame rate, cheat notes): needs
// no files, so it works before any asset is loaded. Cells are 6 x 9 pixels.
#pragma once

#include <cstdint>
#include <string>

class DebugFont final
{
public:
    static constexpr int kCellWidth = 6;
    static constexpr int kCellHeight = 9;

    // Seven rows of five bits (bit 4 is the leftmost pixel) for a printable
    // ASCII character; other characters give a filled box.
    static const uint8_t* Glyph(unsigned char c);
    // Width in pixels of a text block (widest line) and its height.
    static void Measure(const std::string& text, int& width, int& height);
    // Renders white text on black into 0xAARRGGBB pixels (opaque), clipped to the
    // buffer; line breaks start a new row of cells.
    static void Render(uint32_t* pixels, int width, int height, int pitch, const std::string& text, int x, int y);
};
