/*
 * Implements the additive lagged Fibonacci generator: Seed fills a 55-word table, Next adds the
 * words at taps k and j, stores the sum at j and advances both taps, and every bounded draw
 * derives from Next. SaveState, RestoreState and Fingerprint cover the table and both taps.
 */
#include "base/Random.h"

#include "Platform.h"

Random gRandom;
Random gLookRandom;

namespace
{
constexpr uint32_t kMask = (1u << 30) - 1;
}

Random::Random() { Seed(platform::TimeSeed()); }

void Random::Seed(uint32_t seed)
{
    // Example, seed 5: the table starts 5, 1, 6, 7, 13, each later word the masked sum of the two
    // before it.
    state[0] = seed & kMask;
    state[1] = 1;
    for (int i = 2; i < 55; i++) state[i] = (state[i - 2] + state[i - 1]) & kMask;
    j = 0;
    k = 31;
}

uint64_t Random::Fingerprint() const
{
    // FNV-1a over the words in order, then the two taps.
    uint64_t h = 14695981039346656037ull;
    auto mix = [&h](uint32_t v) {
        for (int b = 0; b < 4; b++)
        {
            h ^= (v >> (8 * b)) & 0xFF;
            h *= 1099511628211ull;
        }
    };
    for (uint32_t word : state) mix(word);
    mix(uint32_t(j));
    mix(uint32_t(k));
    return h;
}

void Random::SaveState(uint32_t words[kStateWords]) const
{
    for (int i = 0; i < 55; i++) words[i] = state[i];
    words[55] = uint32_t(j);
    words[56] = uint32_t(k);
}

bool Random::RestoreState(const uint32_t words[kStateWords])
{
    // All checks run before any write, so a rejected state leaves the generator as it was.
    if (words[55] >= 55 || words[56] >= 55) return false;
    for (int i = 0; i < 55; i++)
        if (words[i] & ~kMask) return false;
    for (int i = 0; i < 55; i++) state[i] = words[i];
    j = int(words[55]);
    k = int(words[56]);
    return true;
}

int Random::Next()
{
    uint32_t v = (state[k] + state[j]) & kMask;
    state[j] = v;
    j = (j + 1) % 55;
    k = (k + 1) % 55;
    // Drops the low 6 of the 30 bits, leaving 24.
    return int(v >> 6);
}

int Random::Get(int n, bool isSigned)
{
    if (n == 0) return 0;
    // Widened so that n above 2^30 and the most negative n neither overflow
    // nor loop for ever; the draws for smaller n are unchanged.
    int64_t m = n < 0 ? -int64_t(n) : int64_t(n);
    int64_t b = 2;
    while (b < m) b <<= 1;
    // For n = 5, b = 8: draws 0..7 taken mod 5 give 0, 1 and 2 twice as often as 3 and 4.
    int r = int((int64_t(Next()) & (b - 1)) % m);
    if (isSigned && Get(2) == 1) r = -r;
    return r;
}

float Random::GetFloat(bool isSigned)
{
    float f = float(Get(100001)) / 100000.0f;
    if (isSigned && Get(2) != 0) f = -f;
    return f;
}

float Random::RandomSign(float v) { return Get(2) != 0 ? v : -v; }

Point Random::Jitter(int range)
{
    float x = float(Get(range, true));
    float y = float(Get(range, true));
    return Point(x, y);
}
