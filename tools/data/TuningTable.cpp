/*
 * Validates a whitespace-separated tuning table against a fixed rule list and renders it as
 * key=value lines. Build makes one pass over the source and keeps each accepted row in a map keyed
 * by name, so duplicates are caught. A second pass then walks kRules in declaration order, so the
 * output follows the rule list rather than the source, and any key left unset stops the build.
 * ParseNumber and Format handle the text-to-number and number-to-text steps for both whole and
 * real keys.
 */
#include "TuningTable.h"

#include <cstdio>
#include <map>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace
{
// One accepted key. perLevel selects ten values instead of one, real selects decimal parsing and
// %f output, and low..high bounds every value inclusively.
struct KeyRule
{
    const char* key;
    bool perLevel;
    bool real;
    double low, high;
};

// Every key the game reads from its tuning file, in the order they are written.
const KeyRule kRules[] = {
    {"ScrambleCount", false, false, 0, 3},
    {"ClassicGloob::ExpertStartsAtLevel", false, false, 1, 10},
    {"ClassicGloob::BottleFill", true, false, 50, 10000},
    {"ClassicGloob::ChanceToLock", true, false, 0, 100},
    {"ClassicGloob::AllowedLocks", true, false, 0, 36},
    {"SpeedGloob::BottleFill", true, false, 1, 10000},
    {"SpeedGloob::SpeedIncrement", true, true, 0.00001, 0.01},
};

// Accepts a word only if all of it is consumed. For a whole-number key, "5.0" parses as 5 with
// used = 1, which is not 3, so it is refused. Conversion exceptions (no digits, out of range) are
// folded into the same error by zeroing used.
double ParseNumber(const std::string& text, bool real, const std::string& where)
{
    std::size_t used = 0;
    double value = 0;
    try
    {
        value = real ? std::stod(text, &used) : static_cast<double>(std::stoi(text, &used));
    }
    catch (const std::exception&)
    {
        used = 0;
    }
    if (used == 0 || used != text.size())
        throw std::runtime_error(where + ": '" + text + "' is not " + (real ? "a number" : "a whole number"));
    return value;
}

// Renders both bounds and output values. Whole keys are truncated back to int, and reals get six
// decimals, so 0.00001 is written as 0.000010.
std::string Format(double value, bool real)
{
    char buffer[64];
    if (real)
        std::snprintf(buffer, sizeof buffer, "%f", value);
    else
        std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(value));
    return buffer;
}
} // namespace

std::string TuningTable::Build(const std::string& text, const std::string& origin)
{
    std::map<std::string, std::vector<double>> values;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line))
    {
        ++number;
        const std::string where = origin + ":" + std::to_string(number);
        // Everything from '#' on is dropped, so a line holding only a comment yields no key and is
        // skipped like a blank line.
        const std::size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string key;
        if (!(words >> key)) continue;
        const KeyRule* rule = nullptr;
        for (const KeyRule& r : kRules)
            if (key == r.key) rule = &r;
        if (!rule) throw std::runtime_error(where + ": unknown key " + key);
        // The map doubles as the duplicate check: a second line for the same key is refused rather
        // than overwriting the first.
        if (values.count(key)) throw std::runtime_error(where + ": " + key + " given twice");
        std::vector<double> row;
        std::string word;
        while (words >> word)
        {
            const double value = ParseNumber(word, rule->real, where);
            if (value < rule->low || value > rule->high)
                throw std::runtime_error(where + ": " + key + " value " + word + " is outside " +
                                         Format(rule->low, rule->real) + ".." +
                                         Format(rule->high, rule->real));
            // Rows may stay level but never drop: 1 2 2 3 passes, while 3 2 fails.
            if (!row.empty() && value < row.back())
                throw std::runtime_error(where + ": " + key + " must not fall from one level to the next");
            row.push_back(value);
        }
        // A per-level key needs exactly ten values and any other key exactly one; a key given with
        // no values also fails here.
        if (row.size() != (rule->perLevel ? 10u : 1u))
            throw std::runtime_error(where + ": " + key + " needs " +
                                     (rule->perLevel ? "ten values" : "one value"));
        values[key] = row;
    }

    // With the current rules this yields 2 single lines plus 5 keys times 10 levels, 52 lines in
    // all, each ending in CR LF.
    std::string out;
    for (const KeyRule& rule : kRules)
    {
        const auto it = values.find(rule.key);
        // A key absent from the source has no line to point at, so the error names only the file.
        if (it == values.end()) throw std::runtime_error(origin + ": missing key " + rule.key);
        if (!rule.perLevel)
            out += std::string(rule.key) + "=" + Format(it->second[0], rule.real) + "\r\n";
        else
            for (int level = 1; level <= 10; ++level)
                out += std::string(rule.key) + "_" + std::to_string(level) + "=" +
                       Format(it->second[static_cast<std::size_t>(level - 1)], rule.real) + "\r\n";
    }
    return out;
}
