// When the main loop looks for a new frame. Looking costs a pass over every
// draw call (the probe), so a screen where nothing moves should not be looked
// at a hundred times a second. Idle animations show their new states only on
// the steps of shared clocks (every `idleStep` updates); once a few frames in
// a row changed only where a step begins (or not at all), the loop rests: it
// looks only when the update count enters a new step, and after a longer calm
// every second, then every fourth and eighth step. Anything from outside (input, a window event) wakes
// it at once. A change within a step (something started moving on its own) is
// caught by looking at the frame after a changed step as well, now and then:
// when that one changed too, the loop is awake again.
#pragma once

class FrameCadence
{
public:
    // Frames in a row without a change inside a step before resting, looks
    // at rest without a change before resting deeper (twice the steps between
    // looks), and the most steps between two looks.
    static constexpr int kQuietBeforeRest = 3;
    static constexpr int kQuietBeforeDeepRest = 25;
    static constexpr int kDeepestRest = 8;
    // Changed looks at rest between two looks at the frame after.
    static constexpr int kChangesPerFollowUp = 4;

    // Updates per step of the idle clocks; 0 never rests.
    void SetIdleStep(int updates);
    // Something reached the program from outside: look at every frame again.
    void Wake();
    // Whether the frame after update `update` is worth looking at.
    bool WantsFrame(int update) const;
    // What the look at the frame after update `update` found.
    void Looked(int update, bool changed);
    // The first update from `update` on whose frame is wanted (`update`
    // itself when awake or when a look is already due).
    int NextWantedUpdate(int update) const;
    bool Resting() const { return resting; }
    // Steps between two looks: 1 awake or after a change, up to kDeepestRest.
    int StepsPerLook() const { return resting ? stepsPerLook : 1; }

private:
    int Step() const { return idleStep * stepsPerLook; }

    int idleStep = 0;
    bool resting = false;
    int stepsPerLook = 1;
    int quiet = 0;            // looks in a row without a change inside a step (awake), or without any (at rest)
    int lastLooked = -1;      // the update whose frame was looked at last
    bool followUp = false;    // look at the next frame whatever its update
    int changesSinceFollowUp = kChangesPerFollowUp;
};
