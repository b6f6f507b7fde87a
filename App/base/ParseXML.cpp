#include "base/ParseXML.h"

#include "Platform.h"

namespace
{
// Longest opening tag and inner tag name kept; longer ones are cut, not overflowed.
constexpr size_t kMaxOpeningTag = 1023;
constexpr size_t kMaxInnerTag = 255;
} // namespace

void ParseXML::Open(const std::string& path)
{
    data.clear();
    cursor = 0;
    fromFile = true;
    atEnd = !platform::ReadWholeFile(path, data);
}

void ParseXML::SetText(const std::string& text)
{
    data.assign(text.begin(), text.end());
    // The terminating zero is read as a character and ends the source.
    data.push_back(0);
    cursor = 0;
    fromFile = false;
    atEnd = false;
}

char ParseXML::ReadChar()
{
    if (atEnd) return 0;
    if (cursor >= data.size())
    {
        atEnd = true;
        return 0;
    }
    char c = char(data[cursor++]);
    if (c == 0 && !fromFile) atEnd = true;
    return c;
}

ParseXMLTag ParseXML::NextTag()
{
    ParseXMLTag tag;
    if (atEnd) return tag;

    char c;
    do
    {
        c = ReadChar();
        if (atEnd) return tag;
    } while (c != '<');

    // Opening tag: the name up to the first space, then the attribute text.
    String name, attributes;
    bool inName = true;
    size_t stored = 0;
    for (;;)
    {
        c = ReadChar();
        if (atEnd) return ParseXMLTag();
        if (inName)
        {
            if (c == '>') break;
            if (c == ' ')
            {
                inName = false;
                continue;
            }
            if (stored++ < kMaxOpeningTag) name += c;
            continue;
        }
        if (c == ' ' && attributes.empty()) continue;
        if (stored++ < kMaxOpeningTag) attributes += c;
        if (c == '>') break;
    }
    if (!attributes.empty() && attributes.back() == '>') attributes.pop_back();
    tag.name = name;
    tag.attributes = attributes;
    tag.empty = false;

    // Content up to the first closing tag with the element's name.
    String content, captured;
    bool capturing = false;
    String closing = "/" + name;
    for (;;)
    {
        c = ReadChar();
        if (atEnd) break;
        if (c == '<')
        {
            capturing = true;
            captured.clear();
            content += c;
            continue;
        }
        if (c == '>' && capturing)
        {
            capturing = false;
            if (captured.EqualsNoCase(closing))
            {
                size_t open = content.rfind('<');
                if (open != std::string::npos) content.erase(open);
                break;
            }
            content += c;
            continue;
        }
        // Control characters (and bytes 128-255, which read as negative) are dropped.
        if (static_cast<signed char>(c) < 32) continue;
        content += c;
        if (capturing && captured.size() < kMaxInnerTag) captured += c;
    }
    tag.content = content;
    return tag;
}
