#include "base/FrameCadence.h"

void FrameCadence::SetIdleStep(int updates)
{
    idleStep = updates > 0 ? updates : 0;
    Wake();
}

void FrameCadence::Wake()
{
    resting = false;
    stepsPerLook = 1;
    quiet = 0;
    followUp = false;
    changesSinceFollowUp = kChangesPerFollowUp;
}

bool FrameCadence::WantsFrame(int update) const
{
    if (!resting || followUp || lastLooked < 0) return true;
    // Floor division: update counts are never negative, but keep it exact.
    int step = Step();
    return update / step != lastLooked / step;
}

void FrameCadence::Looked(int update, bool changed)
{
    const bool wasFollowUp = followUp;
    followUp = false;
    // A change within the same step as the frame looked at before cannot be
    // an idle animation: those change only when a step begins.
    const bool offClock = changed && idleStep > 0 && lastLooked >= 0 && update / idleStep == lastLooked / idleStep;
    lastLooked = update;
    if (idleStep <= 0) return;
    if (!resting)
    {
        quiet = offClock ? 0 : quiet + 1;
        if (quiet >= kQuietBeforeRest)
        {
            resting = true;
            quiet = 0;
        }
        return;
    }
    if (offClock)
    {
        Wake();
        return;
    }
    if (!changed)
    {
        if (++quiet >= kQuietBeforeDeepRest && stepsPerLook < kDeepestRest)
        {
            stepsPerLook *= 2;
            quiet = 0;
        }
        return;
    }
    // A change as a step begins: most likely an idle animation. Now and then
    // the frame after it is looked at too, to tell. A change after a long
    // calm is looked into at once.
    if (wasFollowUp) return;
    if (stepsPerLook > 1) changesSinceFollowUp = kChangesPerFollowUp;
    stepsPerLook = 1;
    quiet = 0;
    if (++changesSinceFollowUp >= kChangesPerFollowUp)
    {
        followUp = true;
        changesSinceFollowUp = 0;
    }
}

int FrameCadence::NextWantedUpdate(int update) const
{
    if (WantsFrame(update)) return update;
    int step = Step();
    return (update / step + 1) * step;
}
