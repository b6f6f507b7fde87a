/*
 * Turns a Plural-Forms header into an expression tree and evaluates it for a count. Parse takes
 * the nplurals and plural values out with Field and checks the form count. Parser then builds the
 * tree by recursive descent, from the loosest operator level down to Unary. Only a tree that
 * consumes the whole expression replaces root. FormFor walks that tree with Node::Evaluate, which
 * signals a division by zero through its ok flag.
 */
#include "base/PluralRule.h"

#include <cctype>
#include <cstdlib>

struct PluralRule::Node
{
    enum Kind
    {
        Number,
        Count,
        Not,
        Binary,
        Choice
    };
    Kind kind = Number;
    long value = 0;
    std::string op;
    std::unique_ptr<Node> a, b, c;

    // Evaluates the subtree for count n. Only a division or remainder by zero sets `ok` to false,
    // and FormFor then discards the answer.
    long Evaluate(long n, bool& ok) const
    {
        switch (kind)
        {
        case Number: return value;
        case Count: return n;
        case Not: return !a->Evaluate(n, ok);
        case Choice: return a->Evaluate(n, ok) ? b->Evaluate(n, ok) : c->Evaluate(n, ok);
        case Binary: break;
        }
        // && and || evaluate their right side only when needed, as ?: evaluates only the chosen
        // branch, so "n!=0 && 10/n>1" never divides by zero for n = 0.
        const long x = a->Evaluate(n, ok);
        if (op == "&&") return x && b->Evaluate(n, ok);
        if (op == "||") return x || b->Evaluate(n, ok);
        const long y = b->Evaluate(n, ok);
        if (op == "==") return x == y;
        if (op == "!=") return x != y;
        if (op == "<") return x < y;
        if (op == "<=") return x <= y;
        if (op == ">") return x > y;
        if (op == ">=") return x >= y;
        if (op == "+") return x + y;
        if (op == "-") return x - y;
        if (op == "*") return x * y;
        if ((op == "/" || op == "%") && y == 0)
        {
            ok = false;
            return 0;
        }
        if (op == "/") return x / y;
        // Any other operator here is "%", since the parser builds only the operators of its level
        // table.
        return x % y;
    }
};

namespace
{
using Node = PluralRule::Node;

// Recursive descent over the expression, one precedence level a function.
class Parser
{
public:
    explicit Parser(const std::string& text) : s(text) {}

    std::unique_ptr<Node> Expression()
    {
        auto condition = Binary(0);
        // With no "?" after it the condition is the whole expression. The branches are full
        // expressions, so "a ? b : c ? d : e" groups to the right.
        if (!condition || !Take("?")) return condition;
        auto node = std::make_unique<Node>();
        node->kind = Node::Choice;
        node->a = std::move(condition);
        node->b = Expression();
        if (!node->b || !Take(":")) return nullptr;
        node->c = Expression();
        return node->c ? std::move(node) : nullptr;
    }

    bool AtEnd()
    {
        Skip();
        return at >= s.size();
    }

private:
    void Skip()
    {
        while (at < s.size() && std::isspace(static_cast<unsigned char>(s[at]))) at++;
    }

    bool Take(const std::string& token)
    {
        Skip();
        if (s.compare(at, token.size(), token) != 0) return false;
        // "<" must not take the first half of "<=", "!" not that of "!=".
        if (token.size() == 1 && at + 1 < s.size() && s[at + 1] == '=' && std::string("<>!=").find(token[0]) != std::string::npos)
            return false;
        at += token.size();
        return true;
    }

    // Levels from the loosest: || && (== !=) (< <= > >=) (+ -) (* / %).
    std::unique_ptr<Node> Binary(int level)
    {
        static const std::vector<std::vector<std::string>> kLevels = {
            {"||"}, {"&&"}, {"==", "!="}, {"<=", ">=", "<", ">"}, {"+", "-"}, {"*", "/", "%"}};
        if (level == int(kLevels.size())) return Unary();
        // Operators of one level join from left to right: "10-3-2" builds (10-3)-2 = 5, not
        // 10-(3-2) = 9.
        auto left = Binary(level + 1);
        while (left)
        {
            std::string found;
            for (const std::string& op : kLevels[size_t(level)])
                if (Take(op))
                {
                    found = op;
                    break;
                }
            if (found.empty()) break;
            auto node = std::make_unique<Node>();
            node->kind = Node::Binary;
            node->op = found;
            node->a = std::move(left);
            node->b = Binary(level + 1);
            // A missing right operand fails the whole parse rather than keeping the left side.
            if (!node->b) return nullptr;
            left = std::move(node);
        }
        return left;
    }

    std::unique_ptr<Node> Unary()
    {
        if (Take("!"))
        {
            auto node = std::make_unique<Node>();
            node->kind = Node::Not;
            node->a = Unary();
            return node->a ? std::move(node) : nullptr;
        }
        if (Take("("))
        {
            auto inner = Expression();
            return inner && Take(")") ? std::move(inner) : nullptr;
        }
        Skip();
        // Only the single letter n is taken; any letters after it stay unread and make Parse fail
        // at AtEnd.
        if (at < s.size() && s[at] == 'n')
        {
            at++;
            auto node = std::make_unique<Node>();
            node->kind = Node::Count;
            return node;
        }
        if (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at])))
        {
            auto node = std::make_unique<Node>();
            long value = 0;
            // Digits stop at a value of 1000000 or more, so a longer number leaves digits unread
            // and the parse fails instead of overflowing.
            while (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at])) && value < 1000000)
                value = value * 10 + (s[at++] - '0');
            node->value = value;
            return node;
        }
        return nullptr;
    }

    // A reference to the text Parse passes in, which must outlive the parser.
    const std::string& s;
    size_t at = 0;
};

// The text after `key=` up to the next ';' (or the end).
bool Field(const std::string& header, const std::string& key, std::string& value)
{
    // A match preceded by a letter lies inside a longer word, so "plural" is not found inside
    // "nplurals".
    size_t at = header.find(key);
    while (at != std::string::npos && at > 0 && std::isalpha(static_cast<unsigned char>(header[at - 1])))
        at = header.find(key, at + 1);
    if (at == std::string::npos) return false;
    at += key.size();
    while (at < header.size() && header[at] == ' ') at++;
    if (at >= header.size() || header[at] != '=') return false;
    const size_t end = header.find(';', at);
    // The value runs to the next ';' or to the end. For "nplurals=3; plural=n!=1;" the count is
    // "3".
    value = header.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
    return true;
}
} // namespace

PluralRule::PluralRule() = default;
PluralRule::~PluralRule() = default;
PluralRule::PluralRule(PluralRule&&) noexcept = default;
PluralRule& PluralRule::operator=(PluralRule&&) noexcept = default;

bool PluralRule::Parse(const std::string& header, std::string& error)
{
    std::string count, expression;
    if (!Field(header, "nplurals", count) || !Field(header, "plural", expression))
    {
        error = "no nplurals=N; plural=EXPRESSION; in \"" + header + "\"";
        return false;
    }
    char* end = nullptr;
    const long n = std::strtol(count.c_str(), &end, 10);
    // Only the leading number counts: "2x" reads as 2. Text with no digits at all, or a number
    // outside 1..6, is refused.
    if (end == count.c_str() || n < 1 || n > 6)
    {
        error = "nplurals must be 1 to 6, not \"" + count + "\"";
        return false;
    }
    Parser parser(expression);
    auto tree = parser.Expression();
    // AtEnd rejects trailing text such as "(n==1) 0", which Expression alone would stop before.
    if (!tree || !parser.AtEnd())
    {
        error = "cannot read the plural expression \"" + expression + "\"";
        return false;
    }
    root = std::move(tree);
    forms = int(n);
    return true;
}

int PluralRule::FormFor(long count) const
{
    // Without a parsed rule, a count of 1 gives form 0 and any other count form 1, matching the
    // default of two forms.
    if (!root) return count == 1 ? 0 : 1;
    bool ok = true;
    const long form = root->Evaluate(count, ok);
    // A negative answer gets form 0, like a division by zero.
    if (!ok || form < 0) return 0;
    // With three forms an answer of 5 gives form 2.
    return form >= forms ? forms - 1 : int(form);
}
