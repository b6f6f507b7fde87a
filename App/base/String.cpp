/*
 * Extends std::string with printf-style formatting, trimming and ASCII-only case handling. Format
 * gathers its arguments and passes them to FormatV, which formats into a stack buffer and uses a
 * heap buffer only when the result is longer.
 */
#include "base/String.h"

#include <cstdio>
#include <vector>

String String::Format(const char* pattern, ...)
{
    va_list args;
    va_start(args, pattern);
    String out = FormatV(pattern, args);
    va_end(args);
    return out;
}

String String::FormatV(const char* pattern, va_list args)
{
    char small[256];
    va_list copy;
    // vsnprintf consumes a va_list, so the measuring pass uses a copy and args stays usable for
    // the second pass.
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof(small), pattern, copy);
    va_end(copy);
    if (n < 0) return String();
    // n excludes the terminating zero: a 255-character result fits the 256-byte buffer, while 256
    // characters need the second pass.
    if (size_t(n) < sizeof(small)) return String(small, size_t(n));
    std::vector<char> big(size_t(n) + 1);
    std::vsnprintf(big.data(), big.size(), pattern, args);
    return String(big.data(), size_t(n));
}

namespace
{
// Read as signed, bytes 0x80-0xFF are negative, so they are trimmed along with spaces and
// controls.
bool IsTrimmed(char c) { return static_cast<signed char>(c) <= 32; }
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }
} // namespace

String& String::TrimLeft()
{
    size_t i = 0;
    while (i < size() && IsTrimmed((*this)[i])) i++;
    erase(0, i);
    return *this;
}

String& String::TrimRight()
{
    size_t n = size();
    while (n > 0 && IsTrimmed((*this)[n - 1])) n--;
    erase(n);
    return *this;
}

String String::Lower() const
{
    String out(*this);
    for (char& c : out) c = LowerAscii(c);
    return out;
}

String String::Upper() const
{
    String out(*this);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return out;
}

bool String::EqualsNoCase(const std::string& other) const { return ::EqualsNoCase(*this, other); }

bool String::ContainsNoCase(const std::string& needle) const { return Lower().find(String(needle).Lower()) != npos; }

bool EqualsNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}
