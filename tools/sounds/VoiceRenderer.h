#pragma once

#include "PatchBook.h"

#include <cstdint>
#include <vector>

// Renders one concrete layer of a patch into a mono buffer.
//
// Kinds and their own parameters (all kinds share at, len, gain, attack,
// decay, release, amp, lp, hp, bp, q, drive):
//   tone   pitch, wave (sine|tri|square|saw|pulse), width, vib, vibrate, vibdelay,
//          fm, fmi, partials ("ratio:amp,..."), pdecay, pdamp
//   noise  color (white|pink|brown), grain (sample-and-hold rate in Hz)
//   voice  pitch, vowel ("i>a>o"), size, breath, vib, vibrate, vibdelay, jitter
//   pluck  pitch, damp, bright
class VoiceRenderer final
{
  public:
    // Renders at the given sample rate.
    explicit VoiceRenderer(double sampleRate) : sampleRate_(sampleRate) {}

    // Adds the layer into out, growing out as needed; seed drives its noise.
    // Throws std::runtime_error on an unknown kind or parameter.
    void Render(const VoiceSpec& spec, std::uint64_t seed, std::vector<double>& out) const;

  private:
    double sampleRate_;
};
