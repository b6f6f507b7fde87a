#pragma once

#include <cstdint>

// The game's own random number generator (an additive lagged Fibonacci generator of
// 55 thirty-bit words), reproduced so that the puzzle generator can replay the
// shuffle the game will make from a puzzle's seed.
class GameRandom final
{
  public:
    // Seeds the state exactly as the game does.
    explicit GameRandom(std::uint32_t seed);

    // Next 24-bit value.
    std::uint32_t Next();

    // A value below n (0 when n is 0), with the game's power-of-two masking.
    int Get(int n);

  private:
    std::uint32_t state_[55];
    int j_ = 0, k_ = 31;
};
