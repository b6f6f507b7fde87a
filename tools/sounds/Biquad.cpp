/*
 * Turns a filter type, corner frequency and Q into five normalised coefficients, all divided by a0
 * = 1 + alpha. Process then applies the second-order difference equation, keeping two past inputs
 * and two past outputs. Set leaves that history alone.
 */
#include "Biquad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void Biquad::Set(Type type, double frequency, double q, double sampleRate)
{
    // At 44100 Hz the corner is held within 10..19845 Hz. Q is floored at 0.05, which keeps alpha
    // finite.
    const double f = std::clamp(frequency, 10.0, sampleRate * 0.45);
    const double w = 2.0 * std::numbers::pi * f / sampleRate;
    const double cosw = std::cos(w);
    const double alpha = std::sin(w) / (2.0 * std::max(q, 0.05));
    double b0 = 0, b1 = 0, b2 = 0;
    switch (type)
    {
    case Type::LowPass:
        // At f = sampleRate/4, cosw is 0, so the unnormalised low-pass numerator is 0.5, 1, 0.5.
        b0 = (1 - cosw) / 2;
        b1 = 1 - cosw;
        b2 = (1 - cosw) / 2;
        break;
    case Type::HighPass:
        b0 = (1 + cosw) / 2;
        b1 = -(1 + cosw);
        b2 = (1 + cosw) / 2;
        break;
    case Type::BandPass: // constant 0 dB peak gain
        b0 = alpha;
        b1 = 0;
        b2 = -alpha;
        break;
    }
    const double a0 = 1 + alpha;
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = -2 * cosw / a0;
    a2_ = (1 - alpha) / a0;
}

double Biquad::Process(double x)
{
    // Shifts the history after computing y, so each call uses the previous two inputs and outputs.
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}
