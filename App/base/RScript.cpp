/*
 * Runs a small script a piece at a time. ReadStatement cuts the text into statements at semicolons
 * outside quotes. Evaluate reads each statement as a number literal, "yield" or a call
 * name(arguments), evaluating the arguments first. sleep is handled here; other calls go to the
 * callback, or give "0" without one. Step runs statements until one yields, the text ends or the
 * per-step character budget is spent. A sleep makes later Steps return at once until its count
 * runs out. Report logs problems and goes quiet after a set number per load.
 */
#include "base/RScript.h"

#include "base/DiagnosticLog.h"
#include "base/String.h"

#include <climits>
#include <cstdarg>
#include <vector>

namespace Scripting
{

namespace
{
enum class Quote
{
    None,
    Double,
    Single,
};

// Tracks which quotes a character stands in; a double quote inside single
// quotes is an ordinary character, and the other way round.
void FollowQuotes(char c, Quote& quote)
{
    if (c == '"')
    {
        if (quote == Quote::None) quote = Quote::Double;
        else if (quote == Quote::Double) quote = Quote::None;
    }
    else if (c == '\'')
    {
        if (quote == Quote::None) quote = Quote::Single;
        else if (quote == Quote::Single) quote = Quote::None;
    }
}

// Digits, "-" and "." only (the empty text too): a number literal, passed on as written.
bool IsNumberLiteral(const std::string& s)
{
    // A text such as "1-2" or ".." counts too; it is passed on unchanged, not computed.
    for (char c : s)
        if (!((c >= '0' && c <= '9') || c == '-' || c == '.')) return false;
    return true;
}

// Finds the first "(" outside quotes and its matching ")". `opened` tells
// whether there was a "(" at all.
bool FindCall(const std::string& s, size_t& open, size_t& close, bool& opened)
{
    Quote quote = Quote::None;
    int depth = 0;
    opened = false;
    for (size_t i = 0; i < s.size(); i++)
    {
        char c = s[i];
        FollowQuotes(c, quote);
        // Quote characters are skipped too: an opening quote has already switched the state, and a
        // closing one has just switched it back to None.
        if (quote != Quote::None || c == '"' || c == '\'') continue;
        if (c == '(')
        {
            if (!opened)
            {
                opened = true;
                open = i;
            }
            depth++;
        }
        else if (c == ')' && opened)
        {
            if (--depth == 0)
            {
                close = i;
                return true;
            }
        }
    }
    // False with `opened` set means the parentheses never balance, as in "f(a".
    return false;
}

// Splits an argument list at commas outside quotes and nested parentheses.
// "" gives no pieces; a trailing comma adds none; ",," gives an empty piece.
// Stops after `limit` pieces and tells whether any were left over.
std::vector<std::string> SplitArguments(const std::string& list, int limit, bool& cut)
{
    std::vector<std::string> pieces;
    cut = false;
    std::string piece;
    Quote quote = Quote::None;
    int depth = 0;
    for (char c : list)
    {
        FollowQuotes(c, quote);
        if (quote == Quote::None && c != '"' && c != '\'')
        {
            if (c == '(') depth++;
            else if (c == ')' && depth > 0) depth--;
            else if (c == ',' && depth == 0)
            {
                // The piece after the first `limit` is never stored; its comma or the end sets
                // `cut`. With a limit of 2, "a,b,c" gives a and b with cut set.
                if (int(pieces.size()) == limit)
                {
                    cut = true;
                    return pieces;
                }
                pieces.push_back(piece);
                piece.clear();
                continue;
            }
        }
        piece += c;
    }
    if (!piece.empty())
    {
        if (int(pieces.size()) == limit) cut = true;
        else pieces.push_back(piece);
    }
    return pieces;
}

// The leading whole number of a text ("12abc" is 12, "abc" is 0), held to the int range.
int32_t LeadingInt(const std::string& s)
{
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && s[i] == '-')
    {
        negative = true;
        i++;
    }
    long long value = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; i++)
    {
        value = value * 10 + (s[i] - '0');
        // Holding the value at INT_MAX + 1 keeps long runs of digits from overflowing.
        // "-2147483648" still reaches INT_MIN, while "2147483648" is cut back to INT_MAX below.
        if (value > INT_MAX) value = 1LL + INT_MAX;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return int32_t(value);
}
} // namespace

void RScript::Report(const char* format, ...)
{
    // Each load resets reportsLeft to kMaxReports, so a script that fails in a loop logs only that
    // many problems. The last one adds a note that the rest are not reported.
    if (reportsLeft <= 0) return;
    va_list args;
    va_start(args, format);
    String message = String::FormatV(format, args);
    va_end(args);
    gLog.Write("Script line %d: %s", statementLine, message.c_str());
    if (--reportsLeft == 0) gLog.Write("Script: further problems of this script are not reported");
}

bool RScript::LoadFile(const std::string& path)
{
    IOBuffer file;
    bool ok = file.LoadFromFile(path);
    if (!ok) gLog.Write("Script: cannot read %s", path.c_str());
    else if (file.Size() > kMaxScriptBytes)
    {
        gLog.Write("Script: %s is larger than %d bytes and is not run", path.c_str(), kMaxScriptBytes);
        ok = false;
    }
    // A failed or oversized file replaces the text with nothing rather than keeping the previous
    // script.
    if (ok) text.SetData(file.Data(), file.Size());
    else text.SetData(nullptr, 0);
    reportsLeft = kMaxReports;
    Rewind();
    return ok;
}

void RScript::LoadText(const std::string& script)
{
    // Unlike LoadFile, nothing is returned; an oversized text shows only in the log.
    if (int64_t(script.size()) > kMaxScriptBytes)
    {
        gLog.Write("Script: a text larger than %d bytes is not run", kMaxScriptBytes);
        text.SetData(nullptr, 0);
    }
    else
    {
        text.SetData(script.data(), int(script.size()));
    }
    reportsLeft = kMaxReports;
    Rewind();
}

void RScript::Rewind()
{
    // The buffer reads from its own copy, so it cannot be handed itself.
    std::vector<uint8_t> bytes(text.Data(), text.Data() + text.Size());
    text.SetData(bytes.data(), int(bytes.size()));
    line = 1;
    statementLine = 1;
    stopped = 0;
    sleepTicks = 0;
    yielded = false;
}

RScript::Read RScript::ReadStatement(std::string& statement)
{
    statement.clear();
    if (text.AtEnd()) return Read::None;
    statementLine = line;
    Quote quote = Quote::None;
    bool copying = false;
    bool tooLong = false;
    while (!text.AtEnd())
    {
        char c = char(text.ReadByte());
        // Every byte read, skipped blanks included, counts toward the per-step budget that Step
        // checks.
        textThisStep++;
        if (c == '\n') line++;
        if (!copying)
        {
            // Leading blanks and control characters are skipped.
            if (uint8_t(c) < '!') continue;
            copying = true;
            // The line of the first visible character, so a statement after blank lines is
            // reported at its own line.
            statementLine = line;
        }
        // A semicolon outside quotes ends the statement before FollowQuotes sees it, so f("a;b")
        // stays one statement. An over-long statement is still read up to its semicolon, so the
        // next one starts in the right place.
        if (quote == Quote::None && c == ';') return tooLong ? Read::TooLong : Read::Statement;
        FollowQuotes(c, quote);
        if (tooLong) continue;
        if (c == ' ' || c == '\t')
        {
            // Runs of blanks become one space, except inside quotes.
            if (quote == Quote::None && !statement.empty() && statement.back() == ' ') continue;
            statement += ' ';
        }
        else if (uint8_t(c) >= '!' && uint8_t(c) <= 127)
        {
            statement += c;
        }
        else
        {
            continue;  // line breaks, other control characters and bytes above 127
        }
        // Once over the limit the text is dropped, and the rest up to the semicolon is only
        // scanned for quotes and the end.
        if (int(statement.size()) > kMaxStatementLength)
        {
            tooLong = true;
            statement.clear();
        }
    }
    // Without a closing quote, the rest of the text became one statement, since no semicolon could
    // end it.
    if (quote != Quote::None) Report("the script ends inside quotes");
    return tooLong ? Read::TooLong : Read::Statement;
}

void RScript::Step()
{
    yielded = false;
    if (stopped != 0) return;
    int32_t t = sleepTicks;
    // Never below 0, so a script that waits at its end for months cannot overflow the count.
    sleepTicks = t > 0 ? t - 1 : 0;
    // sleep(3) makes the next three Steps return here as the count goes 2, 1, 0; the fourth Step
    // runs statements again.
    if (t > 0) return;

    textThisStep = 0;
    std::string statement;
    for (;;)
    {
        // The budget is checked only between statements, so a statement started under it is always
        // read to its end.
        if (textThisStep >= kMaxTextPerStep)
        {
            Report("more than %d characters run without a wait; the rest waits for the next update", kMaxTextPerStep);
            return;
        }
        Read read = ReadStatement(statement);
        if (read == Read::None) return;
        if (read == Read::TooLong)
        {
            Report("a statement longer than %d characters is skipped", kMaxStatementLength);
            continue;
        }
        Interpret(statement);
        // A yield or sleep ends the step here; the next Step continues with the following
        // statement.
        if (yielded) return;
    }
}

std::string RScript::Interpret(const std::string& statement) { return Evaluate(statement, 0); }

std::string RScript::Evaluate(const std::string& s, int depth)
{
    // Checked first, so an empty statement or argument returns at once as an empty literal.
    if (IsNumberLiteral(s)) return s;
    if (s == "yield")
    {
        yielded = true;
        return "";
    }
    size_t open = 0, close = 0;
    bool opened = false;
    if (!FindCall(s, open, close, opened))
    {
        // Only the top level reports a bare word: the argument abc in f(abc) becomes "" silently.
        if (opened) Report("unbalanced parentheses in \"%.40s\"", s.c_str());
        else if (depth == 0) Report("ignored \"%.40s\": not a number, yield or call", s.c_str());
        return "";
    }
    // Only calls are held to the limit. In f(g(h(1))) the calls sit at depths 0, 1 and 2, and the
    // literal 1 returns at depth 3 before this check.
    if (depth >= kMaxNesting)
    {
        Report("calls nested deeper than %d", kMaxNesting);
        return "";
    }

    // The name is the text before "(" as it stands, so "f (1)" calls "f " with its space.
    std::string name = s.substr(0, open);
    bool cut = false;
    std::vector<std::string> arguments = SplitArguments(s.substr(open + 1, close - open - 1), kMaxArguments, cut);
    if (cut) Report("%.40s: arguments past the first %d are dropped", name.c_str(), kMaxArguments);
    // Arguments are evaluated left to right before the call. A sleep or yield inside one sets
    // `yielded`, but the remaining arguments and the call itself still run.
    for (std::string& argument : arguments) argument = Evaluate(argument, depth + 1);

    const int count = int(arguments.size());
    // sleep is answered here even when a callback is set, so the callback never receives it.
    if (name == "sleep") return Builtin(name, count, arguments.data());
    if (callback) return callback->Execute(name, count, arguments.data());
    return "0";
}

std::string RScript::Builtin(const std::string& name, int count, const std::string* arguments)
{
    if (name == "sleep")
    {
        if (count == 1)
        {
            // The argument is already evaluated, so sleep(f()) sleeps for f's answer. "abc" or an
            // empty argument gives 0, which still yields once.
            sleepTicks = LeadingInt(arguments[0]);
            yielded = true;
        }
        else
        {
            // A wrong number of arguments neither sleeps nor yields.
            Report("sleep takes one argument, not %d", count);
        }
    }
    return "0";
}

} // namespace Scripting
