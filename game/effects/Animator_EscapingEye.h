#pragma once

#include "effects/Animator.h"

#include <vector>

class GameInterface;
class Gloob;

// The eyes of a popped gloob flying along a curve into the level bottle. Its
// arrival is what fills the bottle.
class Animator_EscapingEye final : public Animator
{
public:
    Animator_EscapingEye(GameInterface* owner, float x, float y, Gloob* gloob, float amount);
    // Plays the bottling sound and, unless the interface is going away, fills the bottle.
    ~Animator_EscapingEye() override;
    void Update() override;
    void Draw() override;

    bool rainbow = false;
    bool sparkling = false;
    // Effects of this kind are counted as eyes in flight.
    static constexpr int kTag = 999;

private:
    Point PathPoint(float t) const;

    GameInterface* owner;
    float amount;
    std::vector<Point> points;
    float t = 0, speed;
    float twinkle = 1;
    int wobbleTicks = 0;
    int ticks = 0;
    int eyeStyle, pupilStyle;
    Color base;
};
