/*
 * Reads typed values out of a key=value map and records each key a getter finds in used_, so that
 * RequireAllUsed can later name the keys nobody asked for. For an absent key, Number, Text and
 * ContourOf return their fallback without marking anything. Parse failures are reported prefixed
 * with where_.
 */
#include "ParamSet.h"

#include <stdexcept>

ParamSet::ParamSet(const std::map<std::string, std::string>& pairs, std::string where)
    : pairs_(pairs), where_(std::move(where))
{
}

double ParamSet::Number(const std::string& key, double fallback)
{
    const auto it = pairs_.find(key);
    if (it == pairs_.end()) return fallback;
    used_.insert(key);
    // Note names are tried first, so "a4" yields 440 instead of failing as a number.
    const double note = NoteFrequency(it->second);
    if (note > 0) return note;
    std::size_t used = 0;
    double value = 0;
    try
    {
        value = std::stod(it->second, &used);
    }
    catch (const std::exception&)
    {
        used = 0;
    }
    // stod must consume the whole text: "3x" stops after one character and is rejected. A stod
    // exception sets used to 0 so that it takes the same path.
    if (used != it->second.size() || it->second.empty())
        throw std::runtime_error(where_ + ": " + key + "=" + it->second + " is not a number");
    return value;
}

std::string ParamSet::Text(const std::string& key, const std::string& fallback)
{
    const auto it = pairs_.find(key);
    if (it == pairs_.end()) return fallback;
    used_.insert(key);
    return it->second;
}

Contour ParamSet::ContourOf(const std::string& key, double fallback)
{
    const auto it = pairs_.find(key);
    if (it == pairs_.end()) return Contour(fallback);
    used_.insert(key);
    try
    {
        return Contour::Parse(it->second);
    }
    catch (const std::exception& e)
    {
        throw std::runtime_error(where_ + ": " + key + ": " + e.what());
    }
}

void ParamSet::RequireAllUsed() const
{
    std::string unused;
    // The map iterates in key order, so the message lists unused keys sorted.
    for (const auto& [key, value] : pairs_)
        if (!used_.count(key)) unused += (unused.empty() ? "" : ", ") + key;
    if (!unused.empty()) throw std::runtime_error(where_ + ": unknown parameter(s): " + unused);
}
