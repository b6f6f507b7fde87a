// The shared clocks of idle animation. Things that move on their own while the
// player does nothing (the gloobs' wobble, the hint button's glow, the bubbles
// in the bottle) show their new state only on the updates of a shared clock,
// each keeping its own phase. Their changes then fall on the same frames, and
// the frames between repeat the picture on screen, which is neither drawn nor
// presented again: an idle board costs a frame per step of the clock instead
// of one per display refresh.
#pragma once

namespace IdleClock
{
// Steps, in updates (100 a second): fur pictures and glows need 12.5 pictures a
// second, things drifting across the screen 25.
inline constexpr int kSlowStep = 8;
inline constexpr int kSmoothStep = 4;

// True on the updates where animations on the clock of `step` show their new
// state (always, without a running application).
bool IsStep(int step);
// The application's update count, rounded down to a whole step.
int Now(int step);
} // namespace IdleClock
