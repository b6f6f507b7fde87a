/*
 * Runs a lagged additive generator over 55 thirty-bit words; Next sums the words at k_ and j_,
 * stores the sum at j_ and drops its six low bits.
 */
#include "GameRandom.h"

namespace
{
constexpr std::uint32_t kMask = (1u << 30) - 1;
}

GameRandom::GameRandom(std::uint32_t seed)
{
    state_[0] = seed & kMask;
    state_[1] = 1;
    for (int i = 2; i < 55; ++i)
        state_[i] = (state_[i - 2] + state_[i - 1]) & kMask;
}

std::uint32_t GameRandom::Next()
{
    const std::uint32_t v = (state_[k_] + state_[j_]) & kMask;
    state_[j_] = v;
    j_ = (j_ + 1) % 55;
    k_ = (k_ + 1) % 55;
    return v >> 6;
}

int GameRandom::Get(int n)
{
    if (n == 0) return 0;
    if (n < 0) n = -n;
    // For n = 6, b doubles from 2 to 8, so a 0..7 value is then taken mod 6.
    std::uint32_t b = 2;
    while (b < static_cast<std::uint32_t>(n))
        b <<= 1;
    return static_cast<int>((Next() & (b - 1)) % static_cast<std::uint32_t>(n));
}
