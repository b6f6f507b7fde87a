// The vertices of sprite quads: position and one texture coordinate, optionally
// a colour. The vertices stay in system memory, from where both drawing paths
// read them every draw, so a rebuilt device needs nothing re-created.
#pragma once

#include "render/GraphicDevice.h"

#include <cstdint>
#include <vector>

// One vertex: position, packed colour 0xAARRGGBB (used only in the coloured
// format) and texture coordinate.
struct Vertex2D
{
    float x = 0, y = 0, z = 0;
    uint32_t color = 0xFFFFFFFF;
    float u = 0, v = 0;
};

class VertexBuffer2D final : public GraphicDevice
{
public:
    VertexBuffer2D() = default;

    // Room for `count` vertices; coloured selects the format with a colour.
    void Create(int count, bool colored);
    // The system copy, for filling.
    Vertex2D* Lock() { return vertices.data(); }
    const Vertex2D* Data() const { return vertices.data(); }
    int Count() const { return int(vertices.size()); }
    bool IsColored() const { return colored; }
    // Bytes per vertex of the format: 20 (position + texture) or 24 (with colour).
    int Stride() const { return colored ? 24 : 20; }
    // Nothing lives on the device: the vertices stay for a later restart.
    void Release() override {}
    // Nothing lives on the device, so nothing needs rebuilding.
    void Recover() override {}

private:
    std::vector<Vertex2D> vertices;
    bool colored = false;
};
