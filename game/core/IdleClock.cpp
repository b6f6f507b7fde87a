#include "core/IdleClock.h"

#include "App.h"

namespace IdleClock
{
bool IsStep(int step) { return !gApp || gApp->UpdateCount() % step == 0; }

int Now(int step)
{
    if (!gApp) return 0;
    int count = gApp->UpdateCount();
    return count - count % step;
}
} // namespace IdleClock
