#pragma once

// A second-order filter (low-pass, high-pass or band-pass) whose corner can be
// moved while it runs; the state survives coefficient changes, so sweeps stay smooth.
class Biquad final
{
  public:
    enum class Type
    {
        LowPass,
        HighPass,
        BandPass
    };

    // Sets the response; frequency is clamped below the Nyquist limit.
    void Set(Type type, double frequency, double q, double sampleRate);

    // Filters one sample.
    double Process(double x);

    // Clears the filter memory.
    void Reset() { x1_ = x2_ = y1_ = y2_ = 0.0; }

  private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};
