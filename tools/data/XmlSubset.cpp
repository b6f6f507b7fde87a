/*
 * Checks hand-written XML against a narrow set of accepted forms and builds the element tree.
 * Parse first rejects any byte outside printable ASCII apart from CR, LF and tab. It then hands
 * the text to ParseRange, which recurses once per element while sharing a single cursor into the
 * text and a list of enclosing names. CheckAttributes vets each opening tag's attribute text,
 * FirstAttribute later reads back the first name/value pair, and WithCrLf rewrites line endings
 * for output.
 */
#include "XmlSubset.h"

#include <cctype>
#include <stdexcept>

namespace
{
std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Scans the attribute text with two pieces of state: the quote character currently open, and
// whether the previous character was '='. A quote may only open straight after '=', and every '='
// must be followed straight away by a quote. So name="A B" passes, while name=A and name = "A"
// fail. Anything inside quotes, '=' included, is skipped.
void CheckAttributes(const std::string& attributes, const std::string& where)
{
    char quote = 0;
    bool afterEquals = false;
    for (std::size_t i = 0; i < attributes.size(); ++i)
    {
        const char c = attributes[i];
        if (quote)
        {
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '"' || c == '\'')
        {
            if (!afterEquals) throw std::runtime_error(where + ": stray quote in attributes");
            quote = c;
        }
        afterEquals = c == '=';
        if (c == '=' &&
            (i + 1 >= attributes.size() || (attributes[i + 1] != '"' && attributes[i + 1] != '\'')))
            throw std::runtime_error(where + ": attribute values must be quoted");
    }
    if (quote) throw std::runtime_error(where + ": unclosed quote in attributes");
}

// Parses elements until the closing tag named closing is reached, or to the end of the text when
// closing is empty (top level). The cursor at is advanced past everything consumed, so on return
// the caller resumes after this element's closing tag. open lists the enclosing names, and content
// receives the raw text between the tags only when no child element was found.
std::vector<XmlSubset::Element> ParseRange(const std::string& text, std::size_t& at,
                                           const std::string& closing, const std::vector<std::string>& open,
                                           const std::string& origin, std::string* content)
{
    std::vector<XmlSubset::Element> elements;
    const std::size_t contentStart = at;
    while (at < text.size())
    {
        const std::size_t lt = text.find('<', at);
        if (lt == std::string::npos)
        {
            at = text.size();
            break;
        }
        const std::size_t gt = text.find('>', lt);
        if (gt == std::string::npos) throw std::runtime_error(origin + ": unclosed tag");
        const std::string tag = text.substr(lt + 1, gt - lt - 1);
        if (tag.empty()) throw std::runtime_error(origin + ": empty tag");
        if (tag[0] == '?' || tag[0] == '!')
            throw std::runtime_error(origin + ": declarations, comments and '<!' markup are not read");
        if (tag.back() == '/') throw std::runtime_error(origin + ": self-closing element <" + tag + ">");
        // Closing tags are matched without regard to case against the innermost open element. The
        // length limits below apply only to opening tags.
        if (tag[0] == '/')
        {
            if (Lower(tag.substr(1)) != Lower(closing))
                throw std::runtime_error(origin + ": closing tag </" + tag.substr(1) + "> does not match <" +
                                         closing + ">");
            // Content is taken only for leaf elements; text between or around child elements is
            // not kept anywhere.
            if (content && elements.empty()) *content = text.substr(contentStart, lt - contentStart);
            at = gt + 1;
            return elements;
        }
        if (tag.size() > 1023) throw std::runtime_error(origin + ": opening tag longer than 1023 characters");
        XmlSubset::Element element;
        // The name runs to the first space, and the attributes start after the run of spaces that
        // follows it.
        const std::size_t space = tag.find(' ');
        element.name = tag.substr(0, space);
        if (element.name.size() > 254)
            throw std::runtime_error(origin + ": element name longer than 254 characters");
        if (space != std::string::npos)
        {
            const std::size_t start = tag.find_first_not_of(' ', space);
            if (start != std::string::npos) element.attributes = tag.substr(start);
        }
        CheckAttributes(element.attributes, origin + ": <" + element.name + ">");
        // The same-name check covers every enclosing element, not just the parent, and ignores
        // case, so <A><b><a> is refused.
        for (const std::string& outer : open)
            if (Lower(outer) == Lower(element.name))
                throw std::runtime_error(origin + ": <" + element.name +
                                         "> inside an element of the same name");
        // Each child gets its own copy of the enclosing list, so siblings do not see one another's
        // names.
        std::vector<std::string> inner = open;
        inner.push_back(element.name);
        at = gt + 1;
        element.children = ParseRange(text, at, element.name, inner, origin, &element.content);
        elements.push_back(std::move(element));
    }
    // Running out of text while inside an element means its closing tag never came.
    if (!closing.empty()) throw std::runtime_error(origin + ": <" + closing + "> is never closed");
    return elements;
}
} // namespace

std::vector<XmlSubset::Element> XmlSubset::Parse(const std::string& text, const std::string& origin)
{
    for (unsigned char c : text)
        if ((c < 32 && c != '\r' && c != '\n' && c != '\t') || c > 126)
            throw std::runtime_error(origin +
                                     ": holds a control character or a byte outside printable ASCII");
    std::size_t at = 0;
    return ParseRange(text, at, "", {}, origin, nullptr);
}

// Takes the attribute text up to the first space outside quotes, then splits it at its first '='.
// For name="Big Card" id="2" this yields name and Big Card. With no '=' the whole item comes back
// as the name with an empty value, and empty attribute text gives two empty strings.
std::pair<std::string, std::string> XmlSubset::FirstAttribute(const Element& element)
{
    const std::string& text = element.attributes;
    std::size_t end = 0;
    char quote = 0;
    while (end < text.size() && (quote || text[end] != ' '))
    {
        if (quote && text[end] == quote)
            quote = 0;
        else if (!quote && (text[end] == '"' || text[end] == '\''))
            quote = text[end];
        ++end;
    }
    const std::string item = text.substr(0, end);
    const std::size_t eq = item.find('=');
    if (eq == std::string::npos) return {item, ""};
    std::string value = item.substr(eq + 1);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return {item.substr(0, eq), value};
}

// Drops every CR and writes a CR before every LF. So both CR LF and a lone LF end up as CR LF, and
// a lone CR disappears.
std::string XmlSubset::WithCrLf(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        if (c == '\r') continue;
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}
