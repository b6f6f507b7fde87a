// One element found by ParseXML: its name, raw attribute text and raw content,
// or one attribute of it (name and value). No entity decoding is done anywhere.
#pragma once

#include "base/String.h"

class ParseXMLTag
{
public:
    ParseXMLTag() = default;
    virtual ~ParseXMLTag() = default;
    ParseXMLTag(const ParseXMLTag&) = default;
    ParseXMLTag& operator=(const ParseXMLTag&) = default;

    // True when an element was found.
    bool IsValid() const { return !empty; }
    // The attribute text split at spaces outside quotes; the number of non-empty items.
    int AttributeCount() const;
    // Item `index` of that split as a tag: name before the first "=", value after
    // it without one pair of enclosing quotes; an empty tag when there is none.
    ParseXMLTag GetAttribute(int index) const;

    bool empty = true;
    String name;
    String content;
    String attributes;
};
