#pragma once

#include <string>

// Turns the readable tuning table into the game's tuning settings file.
//
// Source lines: "KEY VALUE" for a single setting, "KEY V1 ... V10" for a setting per
// lookup level (written KEY_1 ... KEY_10). The keys, their types and their limits
// are the ones the game reads; each per-level row must not fall from level to level.
class TuningTable final
{
  public:
    // Returns the settings text: "key=value" lines ending in CR LF, reals as "%f".
    // Throws std::runtime_error with file:line when a key is missing, unknown or out of range.
    static std::string Build(const std::string& text, const std::string& origin);
};
