// The quit confirmation: a sad gloob that cries, blinks and shakes when the
// pointer moves onto No. Yes ends the program once the dialog has faded out.
#pragma once

#include "base/Point.h"
#include "dialogs/YesNoDialog.h"

#include <memory>

class Oscillator;

class ByeByeDialog final : public YesNoDialog
{
public:
    ByeByeDialog(App* app, bool dimLayer);
    ~ByeByeDialog() override;

    void Update() override;
    void Draw() override;

    Sprite* sadGloob = nullptr;
    Sprite* tears = nullptr;
    Sprite* blink = nullptr;
    Sprite* caption = nullptr;
    std::unique_ptr<Oscillator> wobble;
    float shake = 0;
    int blinkCountdown = 0;
    int blinkChance = 50;
    bool noHoveredBefore = false;
    // This update's random shake of the gloob (drawing must not draw random numbers).
    Point shakeOffset;
};
