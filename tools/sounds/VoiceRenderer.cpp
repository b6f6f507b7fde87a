/*
 * Renders one concrete layer into a shared output buffer. Render reads at and len, then builds a
 * LayerShell for the envelope, filters and drive that every kind shares. It next reads the kind's
 * own keys, calls RequireAllUsed, and gives a per-sample generator to the mix lambda. That lambda
 * adds each shaped, enveloped sample at the layer's start position and grows the buffer as needed.
 * The kinds are tone (waveforms, additive partials or sine FM), noise (white, pink or brown,
 * optionally held), voice (a buzz through three vowel band-passes) and pluck (a delay-line
 * string). Random values come from the seed passed in.
 */
#include "VoiceRenderer.h"

#include "Biquad.h"
#include "ParamSet.h"
#include "SeededRandom.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <sstream>
#include <stdexcept>

namespace
{
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr int kControlBlock = 16; // samples between filter coefficient updates

// A clamped smoothstep: 0 at 0, 1 at 1, and 0.15625 at 0.25.
double Smooth(double x)
{
    x = std::clamp(x, 0.0, 1.0);
    return x * x * (3.0 - 2.0 * x);
}

// Band-limited step correction for saw and square waves.
double PolyBlep(double t, double dt)
{
    // t is the phase in [0,1) and dt the phase step per sample. Within one step of the wrap it
    // returns a polynomial correction, about -1 just after and +1 just before the jump; elsewhere
    // it returns 0.
    if (dt <= 0) return 0;
    if (t < dt)
    {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt)
    {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

struct Partial
{
    double ratio;
    double amp;
};

// Reads a comma list of ratio or ratio:amp items, with amp defaulting to 1; for example
// "1,2:0.5,3:0.25". An item that stod cannot start parsing throws with where.
std::vector<Partial> ParsePartials(const std::string& text, const std::string& where)
{
    std::vector<Partial> partials;
    std::istringstream in(text);
    std::string item;
    while (std::getline(in, item, ','))
    {
        const std::size_t colon = item.find(':');
        try
        {
            if (colon == std::string::npos)
                partials.push_back({std::stod(item), 1.0});
            else
                partials.push_back({std::stod(item.substr(0, colon)), std::stod(item.substr(colon + 1))});
        }
        catch (const std::exception&)
        {
            throw std::runtime_error(where + ": bad partial '" + item + "'");
        }
    }
    return partials;
}

using Formants = std::array<double, 3>;

// Returns three formant centre frequencies in Hz for a vowel letter; any other letter throws.
Formants VowelFormants(char v, const std::string& where)
{
    switch (v)
    {
    case 'a':
        return {730, 1090, 2440};
    case 'e':
        return {530, 1840, 2480};
    case 'i':
        return {270, 2290, 3010};
    case 'o':
        return {570, 840, 2410};
    case 'u':
        return {300, 870, 2240};
    case 'y':
        return {400, 1600, 2500}; // a neutral, mouth-half-open sound
    }
    throw std::runtime_error(where + ": unknown vowel '" + std::string(1, v) + "'");
}

// Shared envelope, filters and drive of every kind.
class LayerShell final
{
  public:
    // release defaults to min(0.02, len/4), so a 0.04 s layer gets 0.01 s. The filter contours are
    // set to exponential interpolation.
    LayerShell(ParamSet& p, double sampleRate, double length) : sampleRate_(sampleRate), length_(length)
    {
        gain_ = p.Number("gain", 1.0);
        attack_ = p.Number("attack", 0.002);
        decay_ = p.Number("decay", 0.0);
        release_ = p.Number("release", std::min(0.02, length * 0.25));
        amp_ = p.ContourOf("amp", 1.0);
        q_ = p.Number("q", -1.0);
        drive_ = p.Number("drive", 0.0);
        // A filter runs only when its key is present; otherwise the default contour is never used.
        hasLp_ = p.Has("lp");
        hasHp_ = p.Has("hp");
        hasBp_ = p.Has("bp");
        lp_ = p.ContourOf("lp", 20000);
        hp_ = p.ContourOf("hp", 20);
        bp_ = p.ContourOf("bp", 1000);
        lp_.SetCurve(Contour::Curve::Exponential);
        hp_.SetCurve(Contour::Curve::Exponential);
        bp_.SetCurve(Contour::Curve::Exponential);
    }

    // The envelope is gain times the amp contour, multiplied by a smooth attack, an optional
    // exponential decay, and a smooth release that reaches 0 at t = length. With the default
    // attack 0.002, t = 0.001 gives half level.
    double Envelope(double t) const
    {
        double e = gain_ * amp_.At(t / length_);
        if (attack_ > 0) e *= Smooth(t / attack_);
        if (decay_ > 0) e *= std::exp(-t / decay_);
        if (release_ > 0) e *= Smooth((length_ - t) / release_);
        return e;
    }

    // Filter coefficients are reset from the contours every kControlBlock samples. index must
    // start at 0 so the first sample sets them. Q defaults to 0.707 for lp and hp and to 2 for bp.
    double Shape(double x, int index)
    {
        if (index % kControlBlock == 0)
        {
            const double u = index / (length_ * sampleRate_);
            if (hasLp_) lpFilter_.Set(Biquad::Type::LowPass, lp_.At(u), q_ > 0 ? q_ : 0.707, sampleRate_);
            if (hasHp_) hpFilter_.Set(Biquad::Type::HighPass, hp_.At(u), q_ > 0 ? q_ : 0.707, sampleRate_);
            if (hasBp_) bpFilter_.Set(Biquad::Type::BandPass, bp_.At(u), q_ > 0 ? q_ : 2.0, sampleRate_);
        }
        if (hasLp_) x = lpFilter_.Process(x);
        if (hasHp_) x = hpFilter_.Process(x);
        if (hasBp_) x = bpFilter_.Process(x);
        // Dividing by tanh(drive) makes an input of 1 still map to 1.
        if (drive_ > 0) x = std::tanh(drive_ * x) / std::tanh(drive_);
        return x;
    }

  private:
    double sampleRate_, length_;
    double gain_, attack_, decay_, release_, q_, drive_;
    Contour amp_, lp_, hp_, bp_;
    bool hasLp_, hasHp_, hasBp_;
    Biquad lpFilter_, hpFilter_, bpFilter_;
};

// Vibrato factor shared by pitched kinds.
class Vibrato final
{
  public:
    // depth is in semitones, rate in Hz, and delay is the time over which the vibrato fades in.
    explicit Vibrato(ParamSet& p)
    {
        depth_ = p.Number("vib", 0.0);
        rate_ = p.Number("vibrate", 6.0);
        delay_ = p.Number("vibdelay", 0.0);
    }
    double Factor(double t) const
    {
        if (depth_ == 0) return 1.0;
        const double fade = delay_ > 0 ? Smooth(t / delay_) : 1.0;
        // For example, vib=0.5 swings the factor between 2^(-0.5/12) and 2^(0.5/12).
        return std::pow(2.0, depth_ * fade * std::sin(kTwoPi * rate_ * t) / 12.0);
    }

  private:
    double depth_, rate_, delay_;
};
} // namespace

void VoiceRenderer::Render(const VoiceSpec& spec, std::uint64_t seed, std::vector<double>& out) const
{
    ParamSet p(spec.params, spec.where);
    const double at = p.Number("at", 0.0);
    const double length = p.Number("len", -1.0);
    // len is required because the default is -1.
    if (length <= 0) throw std::runtime_error(spec.where + ": len must be given and positive");
    if (at < 0) throw std::runtime_error(spec.where + ": at must not be negative");
    LayerShell shell(p, sampleRate_, length);
    SeededRandom random(seed);
    const double sr = sampleRate_;
    // Start and length are rounded to whole samples; at 0.1 s and 48000 Hz the start is sample
    // 4800.
    const int start = static_cast<int>(std::lround(at * sr));
    const int count = static_cast<int>(std::lround(length * sr));
    // The buffer only ever grows, so layers mixed earlier keep their samples.
    if (out.size() < static_cast<std::size_t>(start + count)) out.resize(start + count, 0.0);

    // Each sample is generated, passed through the shell's filters and drive, multiplied by the
    // envelope, and added into out. t is the time from the layer's own start.
    auto mix = [&](auto&& generate)
    {
        for (int i = 0; i < count; ++i)
        {
            const double t = i / sr;
            const double raw = generate(i, t);
            out[start + i] += shell.Shape(raw, i) * shell.Envelope(t);
        }
    };

    if (spec.kind == "tone")
    {
        Contour pitch = p.ContourOf("pitch", 440);
        pitch.SetCurve(Contour::Curve::Exponential);
        const std::string wave = p.Text("wave", "sine");
        const double width = p.Number("width", 0.5);
        const double fmRatio = p.Number("fm", 0.0);
        const Contour fmIndex = p.ContourOf("fmi", 0.0);
        const std::vector<Partial> partials =
            p.Has("partials") ? ParsePartials(p.Text("partials", ""), spec.where) : std::vector<Partial>{};
        const double partialDecay = p.Number("pdecay", 0.0);
        const double partialDamp = p.Number("pdamp", 1.0);
        const Vibrato vibrato(p);
        if (wave != "sine" && wave != "tri" && wave != "square" && wave != "saw" && wave != "pulse")
            throw std::runtime_error(spec.where + ": unknown wave '" + wave + "'");
        // Every tone key, including the shell and vibrato keys, has been read by now, so a
        // leftover key fails before any rendering.
        p.RequireAllUsed();
        double phase = 0, modPhase = 0;
        std::vector<double> partialPhase(partials.size(), 0.0);
        mix(
            [&](int, double t)
            {
                const double u = t / length;
                const double f = pitch.At(u) * vibrato.Factor(t);
                const double dt = f / sr;
                double v = 0;
                // When partials are given they replace the wave, so wave, fm and fmi are read but
                // have no effect.
                if (!partials.empty())
                {
                    for (std::size_t k = 0; k < partials.size(); ++k)
                    {
                        const Partial& partial = partials[k];
                        double& pp = partialPhase[k];
                        // The phase advances even for silenced partials, so each one stays
                        // continuous if the pitch falls back under the limit.
                        pp = std::fmod(pp + dt * partial.ratio, 1.0);
                        // Partials at or above 0.45 of the sample rate are skipped; at 48000 Hz
                        // that is 21600 Hz.
                        if (f * partial.ratio >= sr * 0.45) continue;
                        double a = partial.amp;
                        if (partialDecay > 0)
                            a *= std::exp(-t * std::pow(partial.ratio, partialDamp) / partialDecay);
                        v += a * std::sin(kTwoPi * pp);
                    }
                }
                else if (wave == "sine")
                {
                    // The modulator runs at f times fm, and fmi sets its depth in radians at each
                    // point of the layer. The modulation is applied only when fm is positive.
                    const double mod = fmRatio > 0 ? fmIndex.At(u) * std::sin(kTwoPi * modPhase) : 0.0;
                    v = std::sin(kTwoPi * phase + mod);
                }
                else if (wave == "tri")
                    v = 1.0 - 4.0 * std::fabs(std::fmod(phase + 0.25, 1.0) - 0.5);
                else if (wave == "saw")
                    v = 2.0 * phase - 1.0 - PolyBlep(phase, dt);
                else
                {
                    // Square uses a fixed width of 0.5, and pulse clamps width to 0.05..0.95. One
                    // PolyBlep smooths the edge at phase 0 and the other the edge at phase w.
                    const double w = wave == "square" ? 0.5 : std::clamp(width, 0.05, 0.95);
                    v = (phase < w ? 1.0 : -1.0) + PolyBlep(phase, dt) -
                        PolyBlep(std::fmod(phase + 1.0 - w, 1.0), dt);
                }
                // Both phases advance after the sample has been computed.
                phase = std::fmod(phase + dt, 1.0);
                modPhase = std::fmod(modPhase + dt * fmRatio, 1.0);
                return v;
            });
    }
    else if (spec.kind == "noise")
    {
        const std::string color = p.Text("color", "white");
        const double grain = p.Number("grain", 0.0);
        if (color != "white" && color != "pink" && color != "brown")
            throw std::runtime_error(spec.where + ": unknown noise color '" + color + "'");
        p.RequireAllUsed();
        double b0 = 0, b1 = 0, b2 = 0, brown = 0, held = 0, holdPhase = 1;
        mix(
            [&](int, double)
            {
                double w = random.Signed();
                // grain samples and holds the noise at grain Hz. holdPhase starts at 1 so that the
                // first sample latches a value.
                if (grain > 0)
                {
                    holdPhase += grain / sr;
                    if (holdPhase >= 1)
                    {
                        holdPhase -= 1;
                        held = w;
                    }
                    w = held;
                }
                if (color == "pink")
                {
                    // Three leaky accumulators of the white sample, each with its own rate, are
                    // summed and scaled.
                    b0 = 0.99765 * b0 + w * 0.0990460;
                    b1 = 0.96300 * b1 + w * 0.2965164;
                    b2 = 0.57000 * b2 + w * 1.0526913;
                    return (b0 + b1 + b2 + w * 0.1848) * 0.25;
                }
                if (color == "brown")
                {
                    // A leaky integrator; the 0.996 factor keeps it from drifting without bound.
                    brown = (brown + 0.04 * w) * 0.996;
                    return brown * 2.5;
                }
                return w;
            });
    }
    else if (spec.kind == "voice")
    {
        Contour pitch = p.ContourOf("pitch", 600);
        pitch.SetCurve(Contour::Curve::Exponential);
        const std::string vowelText = p.Text("vowel", "a");
        const double size = p.Number("size", 1.7);
        const double breath = p.Number("breath", 0.05);
        const double jitter = p.Number("jitter", 0.0);
        const Vibrato vibrato(p);
        p.RequireAllUsed();
        std::vector<Formants> vowels;
        // '>' characters are skipped, so "a>o" and "ao" glide through the same vowels.
        for (char c : vowelText)
            if (c != '>') vowels.push_back(VowelFormants(c, spec.where));
        if (vowels.empty()) throw std::runtime_error(spec.where + ": empty vowel");
        std::array<Biquad, 3> formant;
        const std::array<double, 3> formantGain = {1.0, 0.7, 0.35};
        const std::array<double, 3> formantQ = {4.0, 7.0, 9.0};
        // Softens the buzz above the formants so that small voices sound round, not harsh.
        Biquad soften;
        // The cutoff follows size, giving 5500 Hz at the default 1.7.
        soften.Set(Biquad::Type::LowPass, 5500.0 * size / 1.7, 0.6, sr);
        double phase = 0, wobble = 0, wobbleTarget = 0;
        mix(
            [&](int i, double t)
            {
                const double u = t / length;
                // Every 441 samples a new random target is drawn, and wobble eases toward it by
                // 0.2% per sample. jitter scales it in semitones.
                if (i % 441 == 0) wobbleTarget = random.Signed();
                wobble += (wobbleTarget - wobble) * 0.002;
                const double f = pitch.At(u) * vibrato.Factor(t) * std::pow(2.0, jitter * wobble / 12.0);
                const double dt = f / sr;
                if (i % kControlBlock == 0)
                {
                    // The layer glides evenly through the vowels. With three vowels, u = 0.75
                    // gives position 1.5, which is halfway between the second and third. The
                    // indices are clamped so that u = 1 stays on the last vowel.
                    const double position = u * static_cast<double>(vowels.size() - 1);
                    const std::size_t a = std::min(static_cast<std::size_t>(position), vowels.size() - 1);
                    const std::size_t b = std::min(a + 1, vowels.size() - 1);
                    const double frac = position - static_cast<double>(a);
                    for (int k = 0; k < 3; ++k)
                    {
                        const double centre = (vowels[a][k] + (vowels[b][k] - vowels[a][k]) * frac) * size;
                        formant[k].Set(Biquad::Type::BandPass, centre, formantQ[k], sr);
                    }
                }
                // The source is a band-limited saw plus breath-scaled white noise.
                const double source = (2.0 * phase - 1.0 - PolyBlep(phase, dt)) + breath * random.Signed();
                phase = std::fmod(phase + dt, 1.0);
                double v = 0;
                for (int k = 0; k < 3; ++k)
                    v += formantGain[k] * formant[k].Process(source);
                return soften.Process(v) * 2.5;
            });
    }
    else if (spec.kind == "pluck")
    {
        // Only the first pitch breakpoint is used, because the string is tuned once.
        const double frequency = p.ContourOf("pitch", 440).First();
        const double damp = p.Number("damp", 0.996);
        const double bright = p.Number("bright", 0.7);
        p.RequireAllUsed();
        if (frequency <= 20) throw std::runtime_error(spec.where + ": pluck pitch too low");
        // Karplus-Strong string: a delay line with an averaging loss filter, tuned
        // exactly by a first-order all-pass for the fractional part of the period.
        const double period = sr / frequency;
        // The averaging filter adds half a sample of delay, so it is taken off the period. At 440
        // Hz and 48000 Hz the period is 109.09, giving size 108 and fraction 0.59.
        int size = static_cast<int>(std::floor(period - 0.5));
        double fraction = period - 0.5 - size;
        // Fractions below 0.1 borrow one sample from the line, so the fraction is kept between 1.0
        // and 1.1.
        if (fraction < 0.1 && size > 2)
        {
            --size;
            fraction += 1.0;
        }
        // This is the first-order all-pass coefficient for the fractional delay; a fraction of
        // 0.59 gives about 0.258.
        const double c = (1.0 - fraction) / (1.0 + fraction);
        std::vector<double> line(static_cast<std::size_t>(size), 0.0);
        double smooth = 0;
        // The line starts as white noise smoothed by bright; lower values make the initial pluck
        // darker.
        for (double& v : line)
        {
            smooth += (random.Signed() - smooth) * std::clamp(bright, 0.05, 1.0);
            v = smooth;
        }
        std::size_t index = 0;
        double previous = 0, apIn = 0, apOut = 0;
        mix(
            [&](int, double)
            {
                // Each step averages the current and previous line samples, scales by damp, passes
                // the result through the all-pass and writes it back. The unfiltered line value is
                // what is output.
                const double y = line[index];
                const double averaged = damp * 0.5 * (y + previous);
                apOut = c * averaged + apIn - c * apOut;
                apIn = averaged;
                line[index] = apOut;
                previous = y;
                index = (index + 1) % line.size();
                return y;
            });
    }
    else
        throw std::runtime_error(spec.where + ": unknown layer kind '" + spec.kind + "'");
}
