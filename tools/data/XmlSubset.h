#pragma once

#include <string>
#include <vector>

// Checks a hand-written XML file against what the game's small XML reader handles,
// and lists the element tree for the file-specific checks.
//
// Refused: declarations and processing instructions ("<?"), comments and other "<!"
// markup, self-closing elements, unbalanced or crossing tags, an element inside an
// element of the same name, opening tags over 1023 characters or names over 254,
// unquoted attribute values holding spaces, and bytes outside printable ASCII
// (other than line breaks and tabs between elements).
class XmlSubset final
{
  public:
    struct Element
    {
        std::string name;
        std::string attributes; // raw text after the name
        std::string content;    // raw text between the tags (empty when it has children)
        std::vector<Element> children;
    };

    // Parses the text. Throws std::runtime_error naming origin and the fault.
    static std::vector<Element> Parse(const std::string& text, const std::string& origin);

    // The first attribute's name and value (quotes removed), or empty strings.
    static std::pair<std::string, std::string> FirstAttribute(const Element& element);

    // The text with every line ending written as CR LF.
    static std::string WithCrLf(const std::string& text);
};
