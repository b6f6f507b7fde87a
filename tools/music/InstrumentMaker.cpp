/*
 * Turns an instrument patch into an XmInstrument holding one 16-bit sample plus envelope, fadeout
 * and auto-vibrato settings. Make copies the patch and reads its options through ParamSet. For a
 * "cycle" instrument it first retunes every voice so one period is a whole number of samples.
 * PatchRenderer then renders and normalises the layers. The result is either looped over its last
 * periods or trimmed and faded, quantised to 16 bits, and given a relative note and finetune so
 * that module note C-4 sounds at kC4 Hz.
 */
#include "InstrumentMaker.h"

#include "ParamSet.h"
#include "PatchRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <stdexcept>

namespace
{
constexpr double kRate = 44100.0;
constexpr double kC4 = 261.6255653005986;
constexpr double kModuleC4Rate = 8363.0; // playback rate of note C-4 with no transposition

// Splits text on '>', parses each piece as a Contour and keeps only its First() value times
// factor, printed to nine significant digits; e.g. "200>400" with factor 0.5 gives "100>200".
std::string ScaledContour(const std::string& text, double factor)
{
    std::string result;
    std::istringstream in(text);
    std::string piece;
    while (std::getline(in, piece, '>'))
    {
        const Contour value = Contour::Parse(piece);
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.9g", value.First() * factor);
        result += (result.empty() ? "" : ">") + std::string(buffer);
    }
    return result;
}

// Reads "tick:level,..." pairs; ticks must be non-negative and strictly rising and levels 0..64,
// while the 12-point limit is checked only after every point has parsed.
std::vector<std::pair<std::uint16_t, std::uint16_t>> ParseEnvelope(const std::string& text,
                                                                   const std::string& where)
{
    std::vector<std::pair<std::uint16_t, std::uint16_t>> points;
    std::istringstream in(text);
    std::string item;
    while (std::getline(in, item, ','))
    {
        const std::size_t colon = item.find(':');
        if (colon == std::string::npos) throw std::runtime_error(where + ": envelope point needs tick:level");
        const int tick = std::stoi(item.substr(0, colon));
        const int level = std::stoi(item.substr(colon + 1));
        if (tick < 0 || level < 0 || level > 64 || (!points.empty() && tick <= points.back().first))
            throw std::runtime_error(where + ": envelope points must rise in tick with levels 0..64");
        points.emplace_back(static_cast<std::uint16_t>(tick), static_cast<std::uint16_t>(level));
    }
    if (points.size() > 12) throw std::runtime_error(where + ": at most 12 envelope points");
    return points;
}
} // namespace

XmInstrument InstrumentMaker::Make(const Patch& source)
{
    // Copied because cycle mode rewrites the voices' pitch and release params.
    Patch patch = source;
    ParamSet options(patch.options, patch.where);
    const std::string loop = options.Text("loop", "none");
    const int cycles = static_cast<int>(options.Number("cycles", 1));
    double base = options.Number("base", kC4);
    const double volume = options.Number("volume", 64);
    const double pan = options.Number("pan", 0);
    const double peak = options.Number("peak", -1);
    const std::string envelope = options.Text("env", "");
    const int sustain = static_cast<int>(options.Number("sustain", -1));
    const double fadeout = options.Number("fadeout", 0);
    const double vibDepth = options.Number("vib", 0);
    const double vibRate = options.Number("vibrate", 0);
    const double vibSweep = options.Number("vibsweep", 0);
    if (loop != "none" && loop != "cycle")
        throw std::runtime_error(patch.where + ": loop must be none or cycle");

    std::size_t period = 0;
    if (loop == "cycle")
    {
        // Retune so that one period is a whole number of samples: the loop is then seamless.
        period = static_cast<std::size_t>(std::lround(kRate / base));
        // Example: base c4 gives 44100 / 261.63 ≈ 168.56, rounded to a 169-sample period, so exact
        // ≈ 260.95 Hz and each pitch contour is scaled by about 0.9974.
        const double exact = kRate / static_cast<double>(period);
        for (VoiceSpec& voice : patch.voices)
        {
            auto pitch = voice.params.find("pitch");
            if (pitch != voice.params.end()) pitch->second = ScaledContour(pitch->second, exact / base);
            // Voices lacking a release get "0", so only an explicit non-zero release fails the
            // check below, alongside noise or scatter voices and any vib or jitter param.
            if (!voice.params.count("release")) voice.params["release"] = "0";
            if (voice.kind == "noise" || voice.kind == "scatter" || voice.params.count("vib") ||
                voice.params.count("jitter") || voice.params["release"] != "0")
                throw std::runtime_error(voice.where + ": a cycle instrument's layers must be periodic");
        }
        // The transposition below then targets the retuned pitch, so the sample still sounds at
        // c4.
        base = exact;
    }

    const PatchRenderer renderer(kRate);
    std::vector<double> samples = renderer.RenderLayers(patch, options);
    options.RequireAllUsed();
    PatchRenderer::Normalise(samples, peak);
    XmInstrument instrument;
    instrument.name = patch.name;
    XmSample& sample = instrument.sample;
    sample.name = patch.name;
    // Cycle instruments loop their tail; all others are trimmed and faded by the renderer instead.
    if (loop == "cycle")
    {
        // The loop spans the last max(1, cycles) periods, ending at the sample's end, and the
        // render must hold at least twice that, e.g. 338 samples for one 169-sample period.
        const std::size_t loopLength = period * static_cast<std::size_t>(std::max(1, cycles));
        if (samples.size() < 2 * loopLength) throw std::runtime_error(patch.where + ": too short to loop");
        sample.loop = true;
        sample.loopStart = static_cast<std::uint32_t>(samples.size() - loopLength);
        sample.loopLength = static_cast<std::uint32_t>(loopLength);
    }
    else
        renderer.TrimAndFade(samples, -60.0, 0.0003, 0.004);
    for (double s : samples)
        sample.data.push_back(static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0, 1.0) * 32767.0)));

    // Semitones needed so audio written at base Hz and rendered at 44100 Hz sounds at kC4 when
    // note C-4 plays it at 8363 Hz; with base = c4 this is 12·log2(44100 / 8363) ≈ 28.78.
    const double transpose = 12.0 * std::log2(kC4 * kRate / (base * kModuleC4Rate));
    const int relative = static_cast<int>(std::lround(transpose));
    // Finetune counts 128ths of a semitone; for 28.78 the relative note is 29 and finetune is
    // round(-0.216 · 128) = -28.
    const int fine = static_cast<int>(std::lround((transpose - relative) * 128.0));
    sample.relativeNote = static_cast<std::int8_t>(relative);
    sample.finetune = static_cast<std::int8_t>(std::clamp(fine, -128, 127));
    sample.volume = static_cast<std::uint8_t>(std::clamp(volume, 0.0, 64.0));
    // Maps pan -1..1 onto 0..255 around 128: -1 gives 1, 0 gives 128, 1 gives 255.
    sample.panning = static_cast<std::uint8_t>(std::clamp(128.0 + pan * 127.0, 0.0, 255.0));

    if (!envelope.empty()) instrument.volumeEnvelope = ParseEnvelope(envelope, patch.where);
    // Without an env option the envelope is empty, so any non-negative sustain throws while the
    // default -1 passes.
    if (sustain >= static_cast<int>(instrument.volumeEnvelope.size()))
        throw std::runtime_error(patch.where + ": sustain point outside the envelope");
    instrument.sustainPoint = sustain;
    // Out-of-range values for these fields are clamped, not rejected.
    instrument.fadeout = static_cast<std::uint16_t>(std::clamp(fadeout, 0.0, 4095.0));
    instrument.vibratoDepth = static_cast<std::uint8_t>(std::clamp(vibDepth, 0.0, 15.0));
    instrument.vibratoRate = static_cast<std::uint8_t>(std::clamp(vibRate, 0.0, 63.0));
    instrument.vibratoSweep = static_cast<std::uint8_t>(std::clamp(vibSweep, 0.0, 255.0));
    return instrument;
}
