// Small helpers shared by the Board's source files (one class spread over
// several files by concern). Not part of the Board's interface.
#pragma once

#include "base/ObjectManager.h"
#include "base/Random.h"

#include <cmath>
#include <utility>
#include <vector>

extern int gShriekCounter;

namespace BoardInternal
{
constexpr float kPi = 3.1415925f;

inline float SinDeg(float d) { return std::sin(d * kPi / 180.0f); }
inline float CosDeg(float d) { return std::cos(d * kPi / 180.0f); }

// The nearest whole number of cells for a line offset, halves away from zero.
inline int NearestCells(float offset)
{
    int o = int(offset);
    return o > 0 ? (o + 40) / 80 : (o - 40) / 80;
}

// The strong preview's outline sparkles carry this tag so that a drag can remove them.
constexpr int kOutlineTag = 1002;

inline void RemoveOutlines(ObjectManager& effects)
{
    for (int i = 0; i < effects.Count(); i++)
        if (effects.Get(i)->tag == kOutlineTag) effects.Get(i)->Kill();
}

template <class T> void ShuffleWith(std::vector<T>& items, Random& rng)
{
    int n = int(items.size());
    for (int i = 0; i < n; i++) std::swap(items[size_t(i)], items[size_t(rng.Get(n))]);
}
} // namespace BoardInternal
