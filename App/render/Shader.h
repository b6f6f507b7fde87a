// The render state of one draw: material colours, blending and the texture.
// A value type, copied freely.
#pragma once

#include "base/Color.h"

class Texture;

class Shader
{
public:
    // Colours zero, blend on, no texture.
    Shader();
    // The colour as diffuse; blend exactly when its alpha is not 1.
    explicit Shader(const Color& color);
    Shader(float r, float g, float b, float a);
    virtual ~Shader() = default;

    // Replaces the diffuse colour and recomputes blend from its alpha.
    Shader& operator=(const Color& color);
    // Every colour component 1 and blend off: the state sprites keep.
    static Shader White();

    Color diffuse{0, 0, 0, 0};
    Color ambient{0, 0, 0, 0};
    Color specular{0, 0, 0, 0};
    Color emissive{0, 0, 0, 0};
    float power = 0;
    bool blend = true;
    Texture* texture = nullptr;  // not owned
};
