/*
 * Renders a Patch into one mono sample vector. Expand rewrites "notes" layers into one layer per
 * sounded note and "scatter" layers into copies at random start times. Each concrete layer is then
 * mixed by VoiceRenderer with a seed derived from the patch name and its position. RenderLayers
 * then lengthens the buffer for effect tails and applies echo, reverb and the lp/hp filters in
 * that order. RenderSound reads the level and fade options, checks that every option was used,
 * normalises, trims near-silence and fades both ends. All randomness is seeded, so equal patches
 * give equal samples.
 */
#include "PatchRenderer.h"

#include "Biquad.h"
#include "SeededRandom.h"
#include "VoiceRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <cstdio>
#include <sstream>
#include <stdexcept>

namespace
{
// Unlike plain getline splitting, a trailing separator yields a final empty piece: "a,b," gives
// "a", "b" and "". An empty text gives no pieces.
std::vector<std::string> SplitOn(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::string piece;
    std::istringstream in(text);
    while (std::getline(in, piece, separator))
        pieces.push_back(piece);
    if (!text.empty() && text.back() == separator) pieces.emplace_back();
    return pieces;
}

// Nine significant digits keep values written back into parameter text close to what was computed;
// for example, 0.1 prints as "0.1".
std::string FormatNumber(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.9g", value);
    return buffer;
}

// Accepts a note name or a number that fills the whole text. Anything else, including trailing
// characters, throws with where.
double ParseValue(const std::string& text, const std::string& where)
{
    const double note = NoteFrequency(text);
    if (note > 0) return note;
    try
    {
        std::size_t used = 0;
        const double value = std::stod(text, &used);
        if (used == text.size()) return value;
    }
    catch (const std::exception&)
    {
    }
    throw std::runtime_error(where + ": bad value '" + text + "'");
}

// Replaces every "lo~hi" piece of a (possibly contour) value by a draw from random.
std::string ResolveRanges(const std::string& value, SeededRandom& random, const std::string& where)
{
    // A value without '~' is returned untouched and draws nothing, so it does not advance random.
    if (value.find('~') == std::string::npos) return value;
    std::string result;
    // Each '>' piece is resolved on its own: "200~400>100" draws one value for the first
    // breakpoint and keeps 100.
    for (const std::string& piece : SplitOn(value, '>'))
    {
        const std::size_t tilde = piece.find('~');
        std::string resolved = piece;
        if (tilde != std::string::npos)
        {
            const double lo = ParseValue(piece.substr(0, tilde), where);
            const double hi = ParseValue(piece.substr(tilde + 1), where);
            resolved = FormatNumber(random.Range(lo, hi));
        }
        result += (result.empty() ? "" : ">") + resolved;
    }
    return result;
}

// Multiplies each breakpoint by factor; for example, "a4>a5" with factor 1.5 becomes "660>1320".
// Parse runs first so that malformed contour text fails with Contour's own message.
std::string ScaledContour(const std::string& text, double factor, const std::string& where)
{
    Contour::Parse(text); // validates
    std::string result;
    for (const std::string& piece : SplitOn(text, '>'))
        result += (result.empty() ? "" : ">") + FormatNumber(ParseValue(piece, where) * factor);
    return result;
}

// Kinds other than notes and scatter pass through as a single layer. For those two, take removes
// each key the expansion consumes, and whatever is left in rest is copied onto every generated
// layer.
std::vector<VoiceSpec> Expand(const VoiceSpec& spec)
{
    if (spec.kind != "notes" && spec.kind != "scatter") return {spec};
    std::map<std::string, std::string> rest = spec.params;
    auto take = [&](const std::string& key, const std::string& fallback)
    {
        const auto it = rest.find(key);
        if (it == rest.end()) return fallback;
        std::string value = it->second;
        rest.erase(it);
        return value;
    };
    const std::string kind = take("voice", "tone");
    // The expanded kind must be a concrete layer, so notes and scatter cannot nest.
    if (kind == "notes" || kind == "scatter") throw std::runtime_error(spec.where + ": nested " + kind);
    const double at = ParseValue(take("at", "0"), spec.where);
    std::vector<VoiceSpec> layers;
    if (spec.kind == "notes")
    {
        const std::string seq = take("seq", "");
        const double step = ParseValue(take("step", "0.1"), spec.where);
        const double root = ParseValue(take("root", "a4"), spec.where);
        const std::vector<std::string> accents = SplitOn(take("accents", "1"), ',');
        if (seq.empty()) throw std::runtime_error(spec.where + ": notes without seq");
        // Example: step=0.1 with seq=c5,r,e5:2 starts c5 at at, leaves 0.1 s for the rest, and
        // starts e5 at at+0.2 with len 0.2.
        double time = at;
        int played = 0;
        for (const std::string& token : SplitOn(seq, ','))
        {
            std::string body = token;
            double units = 1;
            const std::size_t colon = token.find(':');
            if (colon != std::string::npos)
            {
                body = token.substr(0, colon);
                units = ParseValue(token.substr(colon + 1), spec.where);
            }
            // Rests advance time but not played, so accents cycle over sounded notes only.
            if (body != "r")
            {
                const double accent = ParseValue(accents[played % accents.size()], spec.where);
                // Each '+' note of a chord becomes its own layer at the same time, and all of them
                // share one accent.
                for (const std::string& note : SplitOn(body, '+'))
                {
                    const double frequency = NoteFrequency(note);
                    if (frequency <= 0) throw std::runtime_error(spec.where + ": bad note '" + note + "'");
                    VoiceSpec layer{kind, rest, spec.where};
                    layer.params["at"] = FormatNumber(time);
                    // A len given among the other keys overrides step times units.
                    if (!layer.params.count("len")) layer.params["len"] = FormatNumber(step * units);
                    const auto pitch = layer.params.find("pitch");
                    // A pitch contour is written relative to root and transposed by note/root.
                    // With root a4, "440>330" on note a5 becomes "880>660".
                    if (pitch != layer.params.end())
                        pitch->second = ScaledContour(pitch->second, frequency / root, spec.where);
                    else
                        layer.params["pitch"] = FormatNumber(frequency);
                    // The layer's gain, or 1, is multiplied by the accent; for example, gain 0.5
                    // with accent 0.8 gives 0.4.
                    const double gain =
                        layer.params.count("gain") ? ParseValue(layer.params["gain"], spec.where) : 1.0;
                    layer.params["gain"] = FormatNumber(gain * accent);
                    layers.push_back(std::move(layer));
                }
                ++played;
            }
            time += step * units;
        }
    }
    else
    {
        // count and seed are truncated to integers. The same seed repeats both the start times and
        // every range draw.
        const int count = static_cast<int>(ParseValue(take("count", "8"), spec.where));
        const double span = ParseValue(take("span", "0.5"), spec.where);
        SeededRandom random(static_cast<std::uint64_t>(ParseValue(take("seed", "1"), spec.where)));
        std::vector<double> starts;
        for (int i = 0; i < count; ++i)
            starts.push_back(at + random.Range(0.0, span));
        std::sort(starts.begin(), starts.end());
        for (int i = 0; i < count; ++i)
        {
            VoiceSpec layer{kind, {}, spec.where};
            // rest iterates in key order, so each copy draws its ranges in that fixed order.
            for (const auto& [key, value] : rest)
                layer.params[key] = ResolveRanges(value, random, spec.where);
            layer.params["at"] = FormatNumber(starts[i]);
            layers.push_back(std::move(layer));
        }
    }
    return layers;
}

// A small mono reverberator: parallel damped combs into series all-passes.
void ApplyReverb(std::vector<double>& samples, double mix, double room, double damp, double sampleRate)
{
    static const std::array<int, 8> kCombs = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static const std::array<int, 4> kAllPasses = {556, 441, 341, 225};
    // Delay lengths are tuned in samples at 44100 Hz and scaled to the actual rate. At 48000 Hz
    // the first comb holds 1214 samples.
    const double scale = sampleRate / 44100.0;
    // room is clamped to 0..1, which maps feedback to 0.7..0.98 and keeps it below 1.
    const double feedback = 0.7 + 0.28 * std::clamp(room, 0.0, 1.0);
    std::vector<double> wet(samples.size(), 0.0);
    for (int tuning : kCombs)
    {
        std::vector<double> line(static_cast<std::size_t>(tuning * scale), 0.0);
        double store = 0;
        std::size_t index = 0;
        for (std::size_t n = 0; n < samples.size(); ++n)
        {
            const double out = line[index];
            store = out * (1 - damp) + store * damp;
            line[index] = samples[n] * 0.015 + store * feedback;
            index = (index + 1) % line.size();
            wet[n] += out;
        }
    }
    // The summed combs then pass through each all-pass in turn, in place in wet.
    for (int tuning : kAllPasses)
    {
        std::vector<double> line(static_cast<std::size_t>(tuning * scale), 0.0);
        std::size_t index = 0;
        for (double& w : wet)
        {
            const double buffered = line[index];
            const double out = buffered - w;
            line[index] = w + buffered * 0.5;
            index = (index + 1) % line.size();
            w = out;
        }
    }
    // Wet is added on top of the dry signal, scaled by mix and a fixed 3.
    for (std::size_t n = 0; n < samples.size(); ++n)
        samples[n] += mix * 3.0 * wet[n];
}
} // namespace

std::vector<double> PatchRenderer::RenderLayers(const Patch& patch, ParamSet& options) const
{
    // Every effect option is read before rendering, even when its effect is off, so all of them
    // count as used.
    const double echo = options.Number("echo", 0.0);
    const double feedback = options.Number("feedback", 0.35);
    const double echoMix = options.Number("echomix", 0.4);
    const double reverb = options.Number("reverb", 0.0);
    const double room = options.Number("room", 0.5);
    const double damp = options.Number("damp", 0.4);
    // lp and hp run only when their key is present. Number then only supplies the cutoff, and the
    // defaults are never applied.
    const bool hasLp = options.Has("lp");
    const bool hasHp = options.Has("hp");
    const double lp = options.Number("lp", 20000);
    const double hp = options.Number("hp", 20);

    VoiceRenderer renderer(sampleRate_);
    std::vector<double> mix;
    // Each source layer i and expanded layer j get their own seed: the name hash plus i*7919 +
    // j*104729. The seed stays the same while the name and layer order stay unchanged.
    const std::uint64_t base = SeededRandom::Hash(patch.name);
    for (std::size_t i = 0; i < patch.voices.size(); ++i)
    {
        const std::vector<VoiceSpec> layers = Expand(patch.voices[i]);
        for (std::size_t j = 0; j < layers.size(); ++j)
            renderer.Render(layers[j], base + i * 7919u + j * 104729u, mix);
    }
    // The buffer is extended with silence for the effect tails: echo contributes 8 echo periods
    // and reverb 0.4 + 1.6*room seconds. For example, echo 0.25 with reverb at room 0.5 adds 2 +
    // 1.2 = 3.2 s.
    double tail = 0;
    if (echo > 0) tail += echo * 8;
    if (reverb > 0) tail += 0.4 + 1.6 * room;
    mix.resize(mix.size() + static_cast<std::size_t>(tail * sampleRate_), 0.0);

    if (echo > 0)
    {
        // This is a recursive delay: each delayed sample adds the dry signal one delay back plus
        // feedback times the delayed signal one delay back. The first delay samples stay zero.
        const std::size_t delay = static_cast<std::size_t>(echo * sampleRate_);
        std::vector<double> delayed(mix.size(), 0.0);
        for (std::size_t n = delay; n < mix.size(); ++n)
            delayed[n] = mix[n - delay] + feedback * delayed[n - delay];
        for (std::size_t n = 0; n < mix.size(); ++n)
            mix[n] += echoMix * delayed[n];
    }
    if (reverb > 0) ApplyReverb(mix, reverb, room, damp, sampleRate_);
    // The filters run once over the whole mix at fixed cutoffs and Q 0.707, low-pass before
    // high-pass.
    if (hasLp || hasHp)
    {
        Biquad low, high;
        low.Set(Biquad::Type::LowPass, lp, 0.707, sampleRate_);
        high.Set(Biquad::Type::HighPass, hp, 0.707, sampleRate_);
        for (double& s : mix)
        {
            if (hasLp) s = low.Process(s);
            if (hasHp) s = high.Process(s);
        }
    }
    return mix;
}

std::vector<double> PatchRenderer::RenderSound(const Patch& patch) const
{
    ParamSet options(patch.options, patch.where);
    const double peak = options.Number("peak", -4.0);
    const double fadeIn = options.Number("fadein", 0.0015);
    const double fadeOut = options.Number("fadeout", 0.008);
    std::vector<double> samples = RenderLayers(patch, options);
    // This check runs after RenderLayers so that the effect options it reads count as used. It
    // runs before any further processing, so a misspelt option fails early.
    options.RequireAllUsed();
    Normalise(samples, peak);
    TrimAndFade(samples, -58.0, fadeIn, fadeOut);
    return samples;
}

void PatchRenderer::Normalise(std::vector<double>& samples, double peakDb)
{
    double peak = 0;
    for (double s : samples)
        peak = std::max(peak, std::fabs(s));
    if (peak <= 0) return;
    // For example, peakDb -4 gives a target of about 0.631. A peak of 0.2 then gets a gain of
    // about 3.15.
    const double gain = std::pow(10.0, peakDb / 20.0) / peak;
    for (double& s : samples)
        s *= gain;
}

void PatchRenderer::TrimAndFade(std::vector<double>& samples, double thresholdDb, double fadeIn,
                                double fadeOut) const
{
    double peak = 0;
    for (double s : samples)
        peak = std::max(peak, std::fabs(s));
    // The threshold is relative to the peak. At -58 dB it is about 0.00126 times the peak, so
    // quiet tails are cut regardless of level. An all-zero buffer trims to empty.
    const double threshold = peak * std::pow(10.0, thresholdDb / 20.0);
    std::size_t first = 0, last = samples.size();
    while (first < samples.size() && std::fabs(samples[first]) <= threshold)
        ++first;
    while (last > first && std::fabs(samples[last - 1]) <= threshold)
        --last;
    // This keeps only the span from the first to the last sample above the threshold.
    samples = std::vector<double>(samples.begin() + static_cast<std::ptrdiff_t>(first),
                                  samples.begin() + static_cast<std::ptrdiff_t>(last));
    const std::size_t n = samples.size();
    // Each fade is capped at half the length so the two fades never overlap. For example, fadein
    // 0.0015 at 48000 Hz is 72 samples.
    const std::size_t in = std::min(n / 2, static_cast<std::size_t>(fadeIn * sampleRate_));
    const std::size_t out = std::min(n / 2, static_cast<std::size_t>(fadeOut * sampleRate_));
    for (std::size_t i = 0; i < in; ++i)
        samples[i] *=
            0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / static_cast<double>(in));
    // The fade-out counts i from the end, so the very last sample is scaled by 0 and the gain
    // rises toward 1 going inward.
    for (std::size_t i = 0; i < out; ++i)
        samples[n - 1 - i] *=
            0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / static_cast<double>(out));
}
