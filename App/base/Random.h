// Additive lagged Fibonacci generator: 55 words of 30 bits. The same seed gives
// the same sequence on every machine, which saved boards and replays rely on.
#pragma once

#include "base/Point.h"

#include <cstdint>

class Random final
{
public:
    // Seeds from the wall clock's nanoseconds and the process: every start differs.
    Random();
    explicit Random(uint32_t seed) { Seed(seed); }

    // Restarts the sequence from a seed.
    void Seed(uint32_t seed);
    // Next raw value, 24 bits (0..16777215).
    int Next();
    // A whole number 0..|n|-1 (0 for n = 0, without drawing; any int, the most
    // negative too, is a valid n); with `isSigned`, negated
    // when a further Get(2) gives 1. Residues below b - n come up twice as often,
    // b being the power of two at or above n.
    int Get(int n, bool isSigned = false);
    // 0..1 inclusive in steps of 0.00001; with `isSigned`, negated half of the time.
    float GetFloat(bool isSigned = false);
    // v or -v, each with chance 1/2.
    float RandomSign(float v);
    // A point of two signed draws Get(range, true), x drawn first. Two draws in
    // one expression or argument list happen in an order the compiler picks, so
    // code that needs both uses this (or named locals) to keep a seed's
    // sequence the same under every compiler.
    Point Jitter(int range);
    // A 64-bit digest of the whole state: two generators with equal
    // fingerprints give the same sequence from here on (determinism checks).
    uint64_t Fingerprint() const;

    // The whole state as words (the 55 of the table, then the two taps), to
    // be stored and put back: a restored generator goes on exactly where the
    // stored one was.
    static constexpr int kStateWords = 57;
    void SaveState(uint32_t words[kStateWords]) const;
    // False (and the generator unchanged) when the words cannot be a state:
    // a tap out of range or a table word wider than 30 bits.
    bool RestoreState(const uint32_t words[kStateWords]);

private:
    uint32_t state[55];
    int j = 0, k = 31;
};

// The application's shared generator.
extern Random gRandom;
// The generator of what is only drawn (a glint, a shaking view). How many
// frames are drawn depends on the machine, so nothing that changes play may
// draw from it, and drawing draws from nothing else: a game then plays the
// same on every machine and in its replays.
extern Random gLookRandom;
