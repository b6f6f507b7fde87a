// Cuts a large image into texture tiles whose sizes the device accepts with
// little waste: power-of-two tiles chosen so that each side wastes fewer than 65
// pixels where one texture would waste more.
#pragma once

#include "base/Rect.h"

#include <vector>

class TextureMosaic
{
public:
    TextureMosaic() = default;
    virtual ~TextureMosaic() = default;

    // Replaces the tile list for an image of width x height pixels. Each tile's
    // size is its texture size, which may reach past the image.
    void Split(int width, int height);
    const std::vector<Rect>& Tiles() const { return tiles; }

    // The tile side for n pixels when the device allows at most `maximum`.
    static int TileSize(int n, int maximum);

private:
    std::vector<Rect> tiles;
};
