// The star transition: a yellow star grows until it covers the screen, the new
// screen is built behind it, and a second star opens it up again.
#pragma once

#include "screens/Transition.h"

class TransitionStar final : public Transition
{
public:
    TransitionStar(App* app, ScreenOperation operation);

    void Update() override;
    void Draw() override;

    // Starts at the midpoint: the screen covered, the star about to open it.
    void SkipToUncovering()
    {
        phase = 1;
        scale = 0.2f;
    }

    float Scale() const { return scale; }
    int Phase() const { return phase; }

private:
    float scale = 0.1f;
    int phase = 0;
};
