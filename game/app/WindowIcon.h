// The game's icon on its window: the icon painter's 64-pixel picture (the one
// installed into the desktop's icon theme), built into the program so that the
// window carries it wherever the program runs from.
#pragma once

#include <cstdint>
#include <vector>

class Image;

class WindowIcon final
{
public:
    // The built-in picture as a PNG file's bytes; empty in a build without the asset kit.
    static const std::vector<uint8_t>& PngBytes();
    // Decodes the built-in picture. False (and `out` empty) when there is none or it does not decode.
    static bool Decode(Image& out);
    // Hands the picture to the window system for every main window, this one
    // and those made later. False when there is no picture.
    static bool Install();
};
