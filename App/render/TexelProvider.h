// Where a sprite's texels come from when they can be let go of and brought back:
// the owner of a picture held only while it is wanted. The sprite stays (and
// keeps its size), so that everyone holding a pointer to it keeps a good one;
// before each draw or hit test it asks its source, which notes the use and
// brings the texels back when they were let go.
#pragma once

class TexelProvider
{
public:
    virtual ~TexelProvider() = default;
    // Notes a use; brings the texels back first when they were let go of.
    virtual void Want() = 0;
};
