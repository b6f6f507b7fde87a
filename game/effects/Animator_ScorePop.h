#pragma once

#include "effects/Animator.h"
#include "base/Rect.h"
#include "base/String.h"

// The points of a group, rising from where it popped.
class Animator_ScorePop final : public Animator
{
public:
    Animator_ScorePop(int points, float x, float y);
    void Update() override;
    void Draw() override;
    // The pop-up's rectangle (its text size centred on its position).
    Rect Bounds() const;
    void MoveTo(float px, float py) { x = px, y = py; }

private:
    String text;
    float travel = 0;
    float width, height;
};
