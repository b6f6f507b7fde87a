#pragma once

#include <cstdint>
#include <string>

// A small deterministic generator (xorshift64*) so that generated assets are
// the same bytes on every build.
class SeededRandom final
{
  public:
    // Seeds the generator; a zero seed is replaced by a fixed constant.
    explicit SeededRandom(std::uint64_t seed);

    // Next raw 64-bit value.
    std::uint64_t Next();

    // Uniform value in [0, 1).
    double Uniform();

    // Uniform value in [lo, hi).
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }

    // Uniform value in [-1, 1).
    double Signed() { return Uniform() * 2.0 - 1.0; }

    // A stable 64-bit hash of a text (FNV-1a), for seeds derived from names.
    static std::uint64_t Hash(const std::string& text);

  private:
    std::uint64_t state_;
};
