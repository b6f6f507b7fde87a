/*
 * Splits an element's raw attribute text into items and turns one item into a name and value. Both
 * accessors split the whole text again on each call, so looping over every attribute by index
 * splits it once per index.
 */
#include "base/ParseXMLTag.h"

#include <vector>

namespace
{
std::vector<String> SplitAttributes(const String& text)
{
    std::vector<String> items;
    String current;
    bool inDouble = false, inSingle = false;
    for (char c : text)
    {
        // A quote of the other kind inside a quoted value stays an ordinary character, so
        // title="it's" remains one item.
        if (c == '"' && !inSingle) inDouble = !inDouble;
        else if (c == '\'' && !inDouble) inSingle = !inSingle;
        if (c == ' ' && !inDouble && !inSingle)
        {
            if (!current.empty()) items.push_back(current);
            current.clear();
            continue;
        }
        current += c;
    }
    if (!current.empty()) items.push_back(current);
    return items;
}
} // namespace

int ParseXMLTag::AttributeCount() const { return int(SplitAttributes(attributes).size()); }

ParseXMLTag ParseXMLTag::GetAttribute(int index) const
{
    ParseXMLTag out;
    std::vector<String> items = SplitAttributes(attributes);
    if (index < 0 || index >= int(items.size())) return out;
    const String& item = items[size_t(index)];
    size_t eq = item.find('=');
    out.empty = false;
    out.name = item.substr(0, eq);
    // Without an "=" the whole item is the name and content stays empty. Quotes are stripped only
    // when both ends match, so a="x' keeps them.
    if (eq != std::string::npos)
    {
        String value = item.substr(eq + 1);
        if (value.size() >= 2 && ((value.front() == '"' && value.back() == '"') ||
                                  (value.front() == '\'' && value.back() == '\'')))
            value = value.substr(1, value.size() - 2);
        out.content = value;
    }
    return out;
}
