/*
 * Constructors and colour assignment derive blend from alpha: any alpha other than exactly 1
 * blends.
 */
#include "render/Shader.h"

Shader::Shader() = default;

Shader::Shader(const Color& color) : diffuse(color), blend(color.a != 1.0f) {}

Shader::Shader(float r, float g, float b, float a) : Shader(Color(r, g, b, a)) {}

Shader& Shader::operator=(const Color& color)
{
    diffuse = color;
    blend = color.a != 1.0f;
    return *this;
}

Shader Shader::White()
{
    Shader s;
    // All four colours white, so textures draw untinted.
    s.diffuse = s.ambient = s.specular = s.emissive = Color(1, 1, 1, 1);
    s.blend = false;
    return s;
}
