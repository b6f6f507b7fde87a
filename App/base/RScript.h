// A small command-script interpreter that runs a few statements per update.
//
// A script is a text of statements separated by ";" (a ";" inside single or
// double quotes does not separate). The interpreter itself knows two words:
// "sleep(n)", which lets n further updates pass before the next statement, and
// "yield", which ends the current update's run. Every other call, written
// name(argument, ...), goes to the host through RScriptCallback, which carries
// it out and returns a text. Arguments are number literals (digits, "-" and
// "." only, passed on as written) or nested calls, whose results are passed.
//
// A script is outside input: damaged statements are reported to the
// diagnostic log and skipped, and one update's run is bounded, so no script
// can crash or hang the program.
#pragma once

#include "base/IOBuffer.h"

#include <cstdint>
#include <string>

namespace Scripting
{

// The host of a script: performs every command other than "sleep" and "yield".
class RScriptCallback
{
public:
    virtual ~RScriptCallback() = default;
    // Carries out the command `name` with `count` arguments; returns its value
    // ("0" or a number when there is nothing to say).
    virtual std::string Execute(const std::string& name, int count, const std::string* arguments) = 0;
};

class RScript
{
public:
    // The longest statement read; a longer one is reported and skipped whole.
    static constexpr int kMaxStatementLength = 4096;
    // The deepest nesting of calls inside calls; deeper ones are reported and give "".
    static constexpr int kMaxNesting = 32;
    // The most arguments a call passes; further ones are reported and not evaluated.
    static constexpr int kMaxArguments = 256;
    // The most script text one Step reads without waiting; the rest waits for
    // the next update (a script that never sleeps cannot stall an update).
    static constexpr int kMaxTextPerStep = 16384;
    // The largest script file read.
    static constexpr int kMaxScriptBytes = 1 << 20;
    // Diagnostic lines written per loaded script before reports stop.
    static constexpr int kMaxReports = 20;

    RScript() = default;
    virtual ~RScript() = default;
    RScript(const RScript&) = delete;
    RScript& operator=(const RScript&) = delete;

    // The interpreter's own commands: "sleep" with exactly one argument sets the
    // wait to its leading whole number and yields; any other use does nothing.
    // Returns "0".
    virtual std::string Builtin(const std::string& name, int count, const std::string* arguments);

    // Reads the script from a file (resource-style names work); on failure the
    // script is empty, the failure logged, and false returned. Rewinds.
    bool LoadFile(const std::string& path);
    // Takes the script from a text. Rewinds.
    void LoadText(const std::string& script);
    // The host; may be null (calls then give "0"). Not owned.
    void SetCallback(RScriptCallback* host) { callback = host; }
    RScriptCallback* Callback() const { return callback; }

    // Runs the script for one update: nothing while stopped or sleeping,
    // otherwise statements until one yields or the text ends.
    void Step();
    // The value of one statement or argument (running whatever calls it holds).
    std::string Interpret(const std::string& statement);
    // Back to the first statement: stopped, sleep and yield cleared.
    void Rewind();
    // Whether every statement has been read.
    bool AtEnd() const { return text.AtEnd(); }
    // The line (1-based) where the statement read last began.
    int StatementLine() const { return statementLine; }

    // Set by "yield" and "sleep" (and by hosts that start something to wait
    // for); ends the current Step.
    bool yielded = false;
    // While not 0 the script does not run; hosts raise it while an animation
    // the script waits for plays, and lower it when it ends.
    int32_t stopped = 0;
    // Updates still to wait before the next statement.
    int32_t sleepTicks = 0;

private:
    enum class Read
    {
        None,
        Statement,
        TooLong,
    };
    // Reads the next statement into `statement`; None at the end of the text.
    Read ReadStatement(std::string& statement);
    std::string Evaluate(const std::string& s, int depth);
    // A numbered line in the diagnostic log, while reports are left.
    void Report(const char* format, ...) __attribute__((format(printf, 2, 3)));

    IOBuffer text;
    RScriptCallback* callback = nullptr;
    int line = 1;
    int statementLine = 1;
    int textThisStep = 0;
    int reportsLeft = kMaxReports;
};

} // namespace Scripting
