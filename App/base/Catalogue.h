// A compiled message catalogue (a GNU .mo file, as msgfmt writes it): the
// translations of one language, looked up by their English source text. Read
// by our own code so that every platform the game builds on reads it alike.
#pragma once

#include "base/PluralRule.h"

#include <string>
#include <unordered_map>
#include <vector>

class Catalogue final
{
public:
    // Reads a catalogue from the bytes of a .mo file. False with `error` set
    // when they are not one (wrong magic number, tables or texts outside the
    // file, a plural rule that does not parse); the catalogue is then empty.
    bool Parse(const std::string& bytes, std::string& error);
    // Drops every translation; lookups then give the English text back.
    void Clear();

    // The translation of `english`, or null when the catalogue has none.
    const std::string* Find(const std::string& english) const;
    // The translation of a text with a singular and a plural English form for
    // `count`, or null when the catalogue has none.
    const std::string* FindPlural(const std::string& englishOne, long count) const;
    // The value of a header field ("Language", "Plural-Forms"); empty when missing.
    std::string Header(const std::string& field) const;

    size_t Size() const { return texts.size(); }
    const PluralRule& Plurals() const { return plurals; }

private:
    // Each English text with its translation's forms (one for a plain text).
    std::unordered_map<std::string, std::vector<std::string>> texts;
    std::string header;
    PluralRule plurals;
};
