/*
 * A lagged additive generator over 55 words of 30 bits, seeded from the millisecond clock at
 * construction. Next adds the entries at j and k, stores the sum over entry j, advances both, and
 * returns the top 24 bits. Get, GetFloat and RandomSign build ranges and signs on top of Next.
 */
#include "Random.h"

#include "Platform.h"

Random gRandom;

namespace
{
constexpr uint32_t kMask = (1u << 30) - 1;
}

Random::Random() { Seed(platform::Milliseconds()); }

void Random::Seed(uint32_t seed)
{
    state[0] = seed & kMask;
    state[1] = 1;
    // Fills the rest Fibonacci-style from the seed and 1, masked to 30 bits.
    for (int i = 2; i < 55; i++) state[i] = (state[i - 2] + state[i - 1]) & kMask;
    j = 0;
    k = 31;
}

int Random::Next()
{
    uint32_t v = (state[k] + state[j]) & kMask;
    state[j] = v;
    j = (j + 1) % 55;
    k = (k + 1) % 55;
    return int(v >> 6);
}

int Random::Get(int n, bool isSigned)
{
    if (n == 0) return 0;
    if (n < 0) n = -n;
    int b = 2;
    while (b < n) b <<= 1;
    int r = (Next() & (b - 1)) % n;
    if (isSigned && Get(2) == 1) r = -r;
    return r;
}

float Random::GetFloat(bool isSigned)
{
    // Range 0 to 1 inclusive, in steps of 1/100000.
    float f = float(Get(100001)) / 100000.0f;
    if (isSigned && Get(2) != 0) f = -f;
    return f;
}

float Random::RandomSign(float v) { return Get(2) != 0 ? v : -v; }
