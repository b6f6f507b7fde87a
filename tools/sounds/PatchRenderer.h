#pragma once

#include "ParamSet.h"
#include "PatchBook.h"

#include <vector>

// Turns a patch into samples: expands the "notes" and "scatter" layers into
// concrete layers, renders and mixes them, and applies the patch's effects.
//
// "notes": seq (comma list of note names, "c5+e5" chords, "r" rests, ":n" for n
//   steps), step (seconds per step), voice (kind of each note, default tone),
//   root (note whose pitch the layer's pitch contour is written at, default a4),
//   accents (comma list of gains, cycled); other keys go to each note.
// "scatter": count, span (seconds), seed, voice; other keys go to each copy and
//   may hold "lo~hi" ranges, drawn per copy (also inside "a>b" contours).
// Effect options: echo, feedback, echomix, reverb, room, damp, lp, hp.
class PatchRenderer final
{
  public:
    // Renders at the given sample rate.
    explicit PatchRenderer(double sampleRate) : sampleRate_(sampleRate) {}

    // Mixes every layer and applies the effect options read from options (marking them used).
    // The result is neither normalised nor trimmed.
    std::vector<double> RenderLayers(const Patch& patch, ParamSet& options) const;

    // Full sound-effect pipeline: layers and effects, then normalised to the "peak"
    // option (dBFS, default -4), silence trimmed, and faded in and out so neither end clicks.
    std::vector<double> RenderSound(const Patch& patch) const;

    // Scales samples so that the largest magnitude becomes peakDb dBFS; silence stays silent.
    static void Normalise(std::vector<double>& samples, double peakDb);

    // Removes leading and trailing samples quieter than thresholdDb below the peak,
    // then applies raised-cosine fades of the given lengths (seconds).
    void TrimAndFade(std::vector<double>& samples, double thresholdDb, double fadeIn, double fadeOut) const;

  private:
    double sampleRate_;
};
