#include "base/Oscillator.h"

#include "App.h"

Oscillator::Oscillator(int periodUpdates) : period(periodUpdates)
{
    debugName = "Oscillator";
    if (gApp) gApp->objects.Add(this);
}

Oscillator::~Oscillator()
{
    if (gApp) gApp->objects.Remove(this);
}

void Oscillator::Update()
{
    counter++;
    if (counter >= period)
    {
        counter -= period;
        state = !state;
        flipped = true;
    }
}
