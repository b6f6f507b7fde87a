#pragma once

#include "Contour.h"

#include <map>
#include <set>
#include <string>

// Typed access to key=value parameters that remembers which keys were read,
// so that a misspelt key in a patch is reported instead of silently ignored.
class ParamSet final
{
  public:
    // Wraps the pairs; where names their origin in error messages.
    ParamSet(const std::map<std::string, std::string>& pairs, std::string where);

    // Whether the key is present.
    bool Has(const std::string& key) const { return pairs_.count(key) != 0; }

    // The number under key, or fallback when absent. Throws on text that is not a number.
    double Number(const std::string& key, double fallback);

    // The text under key, or fallback when absent.
    std::string Text(const std::string& key, const std::string& fallback);

    // The contour under key ("a>b>c" or a note name), or fallback when absent.
    Contour ContourOf(const std::string& key, double fallback);

    // Throws std::runtime_error naming every key that was never read.
    void RequireAllUsed() const;

    // Origin for error messages.
    const std::string& Where() const { return where_; }

  private:
    std::map<std::string, std::string> pairs_;
    std::set<std::string> used_;
    std::string where_;
};
