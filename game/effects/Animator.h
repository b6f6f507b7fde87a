// Base of the short-lived visual effects: a position in the space of the
// manager that draws it, a tint, an opacity, a scale and an angle (degrees).
// Each effect advances once per update and kills itself when it has run its
// course; its manager deletes it.
#pragma once

#include "base/Color.h"
#include "base/Object.h"
#include "base/Point.h"

class Animator : public Object
{
public:
    Animator(float x, float y);

    float x, y;
    Color color{1, 1, 1, 1};
    float alpha = 1;
    float scale = 1;
    float angle = 0;
};
