// A square wave counted in updates: flips its state every `period` updates.
// It adds itself to the application's object manager, so it runs without an
// owner's help, and takes itself out when destroyed.
#pragma once

#include "base/Object.h"

class Oscillator final : public Object
{
public:
    explicit Oscillator(int period = 100);
    ~Oscillator() override;

    void Update() override;

    int counter = 0;
    int period = 100;
    bool state = false;
    bool flipped = false;
};
