// A minimal reader for the small XML-like texts of the program (partner
// properties, the display-card table, the jukebox): it returns one element at
// a time with its name, raw attribute text and raw content. Nested elements are
// read by running a second reader over a content. No document tree, entities,
// comments, processing instructions or self-closing elements.
#pragma once

#include "base/ParseXMLTag.h"

#include <cstdint>
#include <string>
#include <vector>

class ParseXML
{
public:
    // At end, no source.
    ParseXML() = default;
    virtual ~ParseXML() = default;
    ParseXML(const ParseXML&) = delete;
    ParseXML& operator=(const ParseXML&) = delete;

    // Reads from a file (bytes as they are); at end when it cannot be opened.
    void Open(const std::string& path);
    // Reads from a copy of the text.
    void SetText(const std::string& text);
    // The next character, or 0 at the end (which then sets at end).
    char ReadChar();
    // The next element at this level; an empty tag when none is left.
    ParseXMLTag NextTag();
    bool AtEnd() const { return atEnd; }

private:
    std::vector<uint8_t> data;
    size_t cursor = 0;
    bool fromFile = false;
    bool atEnd = true;
};
