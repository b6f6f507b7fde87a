// The diagnostic log: device, sound, music and data failures are written here.
// Lines go to standard error, to "Logs\gloob.log" in the data folder (capped:
// at 256 KB it moves to "gloob.log.1"), and, when GLOOB_LOG names a file, to
// that file too.
#pragma once

#include <string>

class DiagnosticLog final
{
public:
    DiagnosticLog();
    ~DiagnosticLog();

    // printf-style line.
    void Write(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Silences standard error (tests that provoke errors on purpose).
    void SetQuiet(bool quiet) { this->quiet = quiet; }
    // The last line written, for tests.
    const std::string& LastLine() const { return last; }

private:
    bool quiet = false;
    std::string last;
};

extern DiagnosticLog gLog;
