#pragma once

#include "PatchBook.h"
#include "XmModule.h"

// Renders an "instrument" patch into a tracker instrument with one 16-bit sample
// that sounds at c4 when played at the module's note C-4.
//
// Options: loop (none|cycle), cycles (periods in the loop), base (pitch the layers
// are written at, default c4), volume (0..64), pan (-1..1), peak (dBFS), env
// ("tick:level,..." volume envelope), sustain (envelope point index), fadeout
// (0..4095), vib/vibrate/vibsweep (automatic vibrato depth, speed and sweep).
// A "cycle" instrument loops exactly one or more periods of its steady state, so its
// layers must be periodic at the base pitch (no noise, no vibrato, no release).
class InstrumentMaker final
{
  public:
    // Renders the patch. Throws std::runtime_error on bad options.
    static XmInstrument Make(const Patch& patch);
};
