/*
 * Decodes, encodes and measures UTF-8, and converts names between Latin-1 and UTF-8. The private
 * Decode accepts only well-formed sequences. Next, IsValid, PreviousStart and Utf8ToLatin1 build
 * on it. Next reads a malformed byte as its own Latin-1 value.
 */
#include "base/Utf8.h"

#include <algorithm>

namespace Utf8
{
namespace
{
bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Length of the well-formed sequence starting at `at` and its code point; 0 when there is none.
size_t Decode(const std::string& text, size_t at, char32_t& codePoint)
{
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80)
    {
        codePoint = lead;
        return 1;
    }
    size_t length = 0;
    char32_t value = 0, smallest = 0;
    // The lead byte gives the sequence length and its payload bits; bytes 0x80-0xBF and 0xF8-0xFF
    // cannot start a sequence.
    if ((lead & 0xE0) == 0xC0) length = 2, value = lead & 0x1F, smallest = 0x80;
    else if ((lead & 0xF0) == 0xE0) length = 3, value = lead & 0x0F, smallest = 0x800;
    else if ((lead & 0xF8) == 0xF0) length = 4, value = lead & 0x07, smallest = 0x10000;
    else return 0;
    // A sequence cut off by the end of the text is rejected rather than read past the end.
    if (at + length > text.size()) return 0;
    for (size_t i = 1; i < length; i++)
    {
        const unsigned char b = static_cast<unsigned char>(text[at + i]);
        if (!IsContinuation(b)) return 0;
        value = (value << 6) | (b & 0x3F);
    }
    // Rejects overlong forms (C0 80 would give 0, which is below 0x80), values past U+10FFFF and
    // surrogates.
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    codePoint = value;
    return length;
}
} // namespace

char32_t Next(const std::string& text, size_t& at)
{
    if (at >= text.size()) return 0;
    char32_t codePoint = 0;
    size_t length = Decode(text, at, codePoint);
    if (length == 0)
    {
        // The fallback keeps the byte's value, so a lone 0xE9 reads as U+00E9 and the scan always
        // advances.
        codePoint = static_cast<unsigned char>(text[at]);
        length = 1;
    }
    at += length;
    return codePoint;
}

void Append(std::string& out, char32_t c)
{
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80)
        out += char(c);
    else if (c < 0x800)
    {
        // U+00E9 gives 0xC0|0x03 = 0xC3, then 0x80|0x29 = 0xA9.
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    else
    {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

bool IsValid(const std::string& text)
{
    char32_t ignored = 0;
    for (size_t at = 0; at < text.size();)
    {
        size_t length = Decode(text, at, ignored);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

std::string TrimSpaces(const std::string& text)
{
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    size_t start = 0, end = text.size();
    while (start < end && blank(text[start])) start++;
    while (end > start && blank(text[end - 1])) end--;
    return text.substr(start, end - start);
}

size_t Length(const std::string& text)
{
    size_t count = 0;
    // Each malformed byte counts as one code point, matching how Next reads it.
    for (size_t at = 0; at < text.size(); count++) Next(text, at);
    return count;
}

size_t PreviousStart(const std::string& text, size_t at)
{
    if (at == 0 || text.empty()) return 0;
    at = std::min(at, text.size());
    // Step back over up to three continuation bytes, and accept the lead byte
    // only when it really starts a sequence ending at `at`.
    for (size_t back = 2; back <= 4 && back <= at; back++)
    {
        // For "aé" (61 C3 A9) with at 3, back 2 tries start 1; C3 decodes to length 2, so 1 is
        // returned.
        const size_t start = at - back;
        char32_t ignored = 0;
        if (!IsContinuation(static_cast<unsigned char>(text[start])) && Decode(text, start, ignored) == back)
            return start;
    }
    // When no valid sequence ends at `at`, step back one byte, matching how Next reads a malformed
    // byte.
    return at - 1;
}

std::string Latin1ToUtf8(const std::string& latin1)
{
    std::string out;
    out.reserve(latin1.size());
    for (char c : latin1) Append(out, static_cast<unsigned char>(c));
    return out;
}

bool Utf8ToLatin1(const std::string& text, std::string& out)
{
    std::string latin1;
    latin1.reserve(text.size());
    for (size_t at = 0; at < text.size();)
    {
        const char32_t c = Next(text, at);
        // Next returns malformed bytes as themselves, so such bytes also pass as Latin-1.
        if (c > 0xFF) return false;
        latin1 += char(c);
    }
    out = std::move(latin1);
    return true;
}

std::string FromStored(const std::string& stored) { return IsValid(stored) ? stored : Latin1ToUtf8(stored); }

std::string ToStored(const std::string& name)
{
    std::string latin1;
    // "é" becomes byte E9, which is not valid UTF-8, so it is stored as Latin-1. "Ã©" becomes C3
    // A9, which would read back as "é", so it stays UTF-8.
    if (!Utf8ToLatin1(name, latin1)) return name;
    // Pure ASCII is the same either way; Latin-1 letters go as one byte each,
    // unless those bytes would read back as UTF-8 (then UTF-8 keeps the name).
    return IsValid(latin1) && latin1 != name ? name : latin1;
}
} // namespace Utf8
