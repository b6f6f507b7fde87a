// The framework's text type: a std::string with printf-style formatting and the
// trimming rules the settings and name fields rely on.
#pragma once

#include <cstdarg>
#include <string>

class String : public std::string
{
public:
    using std::string::string;
    String() = default;
    String(const std::string& s) : std::string(s) {}
    String(std::string&& s) : std::string(std::move(s)) {}

    // printf-style formatting into a new String.
    static String Format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
    static String FormatV(const char* pattern, va_list args);

    // Removes leading characters whose code, read as a signed byte, is 32 or less:
    // spaces, control characters and also bytes 128-255.
    String& TrimLeft();
    // The same at the end.
    String& TrimRight();

    // ASCII lower/upper case copies.
    String Lower() const;
    String Upper() const;
    // Case-insensitive (ASCII) comparison.
    bool EqualsNoCase(const std::string& other) const;
    // Whether `needle` occurs, ignoring ASCII case.
    bool ContainsNoCase(const std::string& needle) const;
};

// ASCII case-insensitive equality of two texts.
bool EqualsNoCase(const std::string& a, const std::string& b);
