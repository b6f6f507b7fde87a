// A digest of everything a seeded run decides: the board, the score and the
// game's counters, the play statistics and both random generators. Two runs
// with the same seed and input give the same digest as long as nothing a
// player would see has changed; a headless run prints it with --state-hash.
#pragma once

#include <cstdint>
#include <string>

class GloobApp;

// Folds values into a 64-bit FNV-1a digest, byte by byte in a fixed order.
class StateHasher final
{
public:
    void Add(uint64_t v);
    void Add(int v) { Add(uint64_t(uint32_t(v))); }
    void Add(bool v) { Add(uint64_t(v ? 1 : 0)); }
    // The exact bits: a float that differs in its last place is a different state.
    void Add(float v);
    uint64_t Value() const { return value; }

private:
    uint64_t value = 14695981039346656037ull;
};

// The digest of the application's play state now (no game running: the
// counters and the shared generator only).
uint64_t StateHash(const GloobApp& app);
// The digest of the game alone: mode, difficulty, the shared generator and
// the running game, without the run's counters (games started, updates,
// statistics), so that a game and its replay compare however the run began.
uint64_t GameStateHash(const GloobApp& app);

// The digest as 16 lower-case hex digits.
std::string StateHashText(uint64_t hash);
