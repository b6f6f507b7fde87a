/*
 * Writes formatted diagnostic lines to stderr unless quiet, and appends them to the file named by
 * GLOOB_LOG when that is set. The most recent line is kept in `last`, and each session in the file
 * is framed by begin and end markers.
 */
#include "DiagnosticLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

DiagnosticLog gLog;

namespace
{
std::mutex logMutex;
FILE* logFile = nullptr;
} // namespace

DiagnosticLog::DiagnosticLog()
{
    if (const char* path = std::getenv("GLOOB_LOG"); path && path[0]) logFile = std::fopen(path, "a");
    if (logFile) std::fputs("*** BEGIN SESSION ***\n", logFile);
}

DiagnosticLog::~DiagnosticLog()
{
    if (logFile)
    {
        std::fputs("*** END SESSION ***\n", logFile);
        std::fclose(logFile);
        logFile = nullptr;
    }
}

void DiagnosticLog::Write(const char* format, ...)
{
    // Messages longer than 2047 characters are truncated by vsnprintf.
    char text[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    // The lock covers `last` and both outputs, so lines from concurrent writers do not interleave.
    std::lock_guard<std::mutex> guard(logMutex);
    last = text;
    if (!quiet) std::fprintf(stderr, "gloob: %s\n", text);
    if (logFile)
    {
        std::fprintf(logFile, "%s\n", text);
        std::fflush(logFile);
    }
}
