// The plural rule of a message catalogue: the C expression of its
// "Plural-Forms:" header ("nplurals=3; plural=(n==1 ? 0 : n%10>=2 && ...);")
// turned into a small tree and evaluated for a count. Only the operators such
// headers use are read: ?:, ||, &&, == != < <= > >=, + - * / %, !, parentheses,
// n and whole numbers.
#pragma once

#include <memory>
#include <string>
#include <vector>

class PluralRule final
{
public:
    // English: one form for 1, the other for the rest.
    PluralRule();
    ~PluralRule();
    PluralRule(PluralRule&&) noexcept;
    PluralRule& operator=(PluralRule&&) noexcept;

    // Reads a "Plural-Forms" value. False with `error` set when it does not
    // parse or names fewer than one or more than six forms; the rule is then
    // left as it was.
    bool Parse(const std::string& header, std::string& error);
    // The form for a count, always in 0 .. Count() - 1 (an expression that
    // answers beyond the forms gets the last one, a division by zero the first).
    int FormFor(long count) const;
    int Count() const { return forms; }

    struct Node;

private:
    std::unique_ptr<Node> root;
    int forms = 2;
};
