#pragma once

#include "effects/Animator.h"

#include <vector>

class BoardHost;
class Gloob;

// The eyes of a popped gloob flying along a curve into the level bottle. Its
// arrival is what fills the bottle (the host catches it).
class Animator_EscapingEye final : public Animator
{
public:
    Animator_EscapingEye(BoardHost* host, float x, float y, Gloob* gloob, float amount);
    // Hands the eye to the host's bottle.
    ~Animator_EscapingEye() override;
    void Update() override;
    void Draw() override;

    bool rainbow = false;
    bool sparkling = false;
    // Effects of this kind are counted as eyes in flight.
    static constexpr int kTag = 999;

private:
    Point PathPoint(float t) const;

    BoardHost* host;
    float amount;
    std::vector<Point> points;
    float t = 0, speed;
    float twinkle = 1;
    int wobbleTicks = 0;
    int ticks = 0;
    int eyeStyle, pupilStyle;
    Color base;
};
