/*
 * Derives the shared idle clock's steps and step-aligned phases from the application's update
 * count.
 */
#include "core/IdleClock.h"

#include "App.h"

namespace IdleClock
{
bool IsStep(int step) { return !gApp || gApp->IdleUpdates() % step == 0; }

int Now(int step)
{
    if (!gApp) return 0;
    int count = gApp->IdleUpdates();
    return count - count % step;
}
} // namespace IdleClock
