// Points, lines and quads of the logical drawing space.
#pragma once

struct Point
{
    float x = 0, y = 0;
    constexpr Point() = default;
    constexpr Point(float px, float py) : x(px), y(py) {}
    Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
    Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
    Point operator*(float f) const { return {x * f, y * f}; }
    bool operator==(const Point& o) const = default;
};

struct Line
{
    Point a, b;
};
