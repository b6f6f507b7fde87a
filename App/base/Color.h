// A colour as four floats, each nominally 0..1.
#pragma once

#include <cstdint>

struct Color
{
    float r = 0, g = 0, b = 0, a = 1;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1) : r(red), g(green), b(blue), a(alpha) {}
    // Grey: r = g = b = v, opaque.
    constexpr explicit Color(float v) : r(v), g(v), b(v), a(1) {}

    // Packed device colour: each channel x 255 truncated, alpha in bits 24-31,
    // red 16-23, green 8-15, blue 0-7.
    uint32_t Packed() const
    {
        auto c = [](float v) { return uint32_t(uint8_t(int(v * 255.0f))); };
        return (c(a) << 24) | (c(r) << 16) | (c(g) << 8) | c(b);
    }

    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    bool operator==(const Color& o) const = default;
};
