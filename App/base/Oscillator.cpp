/*
 * Joins the current object manager when built and leaves it when destroyed. Each Update counts a
 * step and flips state once the count reaches period, carrying the remainder over.
 */
#include "base/Oscillator.h"

#include "base/ObjectManager.h"

Oscillator::Oscillator(int periodUpdates) : period(periodUpdates)
{
    debugName = "Oscillator";
    if (ObjectManager* objects = ObjectManager::Current()) objects->Add(this);
}

Oscillator::~Oscillator()
{
    if (ObjectManager* objects = ObjectManager::Current()) objects->Remove(this);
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
