// libFuzzer target for the script interpreter.
//
// Input: any bytes, taken as a script. It is loaded and stepped for a bounded
// number of updates against a host whose commands reach back into the
// interpreter the way the tutorial does: "S()" stops the script and yields
// (an animation starts), "L()" lowers the stop again, "R()" rewinds from
// inside a command, and every call answers with a text built from its
// arguments, so values travel through nested calls. The same bytes are also
// handed to Interpret untidied, as a host may do. Output: nothing; a crash,
// a sanitizer report or a time-out is the finding.
// Limits: the host is small, so command names beyond these three only
// exercise the reader and the argument passing.
#include "base/DiagnosticLog.h"
#include "base/RScript.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
class FuzzHost final : public Scripting::RScriptCallback
{
public:
    explicit FuzzHost(Scripting::RScript& s) : script(s) {}

    std::string Execute(const std::string& name, int count, const std::string* arguments) override
    {
        if (count < 0 || (count > 0 && !arguments)) __builtin_trap();
        if (name == "S")
        {
            script.stopped++;
            script.yielded = true;
        }
        else if (name == "L")
        {
            if (script.stopped > 0) script.stopped--;
        }
        else if (name == "R" && rewinds++ < 50)
        {
            script.Rewind();
        }
        // The answer joins the arguments, held short so that nesting cannot grow it without end.
        std::string answer;
        for (int i = 0; i < count && answer.size() < 64; i++) answer += arguments[i];
        return answer.empty() ? "0" : answer.substr(0, 64);
    }

private:
    Scripting::RScript& script;
    int rewinds = 0;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = [] {
        gLog.SetQuiet(true);
        return true;
    }();
    (void)quiet;

    const std::string text(reinterpret_cast<const char*>(data), size);
    Scripting::RScript script;
    FuzzHost host(script);
    script.SetCallback(&host);
    script.LoadText(text);
    for (int update = 0; update < 300; update++)
    {
        // Long sleeps would only idle: cut them short, as a test would wait them out.
        if (script.sleepTicks > 3) script.sleepTicks = 3;
        // An animation ends now and then.
        if (update % 7 == 6 && script.stopped > 0) script.stopped--;
        script.Step();
        if (script.AtEnd() && script.stopped == 0 && script.sleepTicks <= 0) break;
    }

    script.Rewind();
    script.Interpret(text);
    return 0;
}
