#pragma once
// A small seeded random generator (splitmix64) whose sequence is the same on
// every machine and compiler, so generated art never changes between builds.

#include <cstdint>

class Rng final
{
public:
    // Starts the sequence belonging to the seed.
    explicit Rng(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}

    // The next 64 random bits.
    uint64_t Next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A real number in [0, 1).
    double Real() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    // A real number in [lo, hi).
    double Range(double lo, double hi) { return lo + (hi - lo) * Real(); }
    // A whole number in [0, n).
    int Below(int n) { return n > 0 ? static_cast<int>(Next() % static_cast<uint64_t>(n)) : 0; }

private:
    uint64_t state;
};
