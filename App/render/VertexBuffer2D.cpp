/*
 * Sizes the system vertex array; a negative count gives an empty buffer.
 */
#include "render/VertexBuffer2D.h"

#include <cstddef>

void VertexBuffer2D::Create(int count, bool withColor)
{
    colored = withColor;
    vertices.assign(size_t(count > 0 ? count : 0), Vertex2D());
}
