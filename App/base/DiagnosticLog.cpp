#include "base/DiagnosticLog.h"

#include "base/FileUtil.h"
#include "Platform.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

DiagnosticLog gLog;

namespace
{
std::mutex logMutex;
FILE* logFile = nullptr;

// The log kept in the state folder ("Logs" in a one-folder layout): small, so that a game left open for weeks
// never fills a disk. At the cap the file becomes "gloob.log.1" (replacing
// the older one) and a new one starts.
constexpr long kLogCap = 256 * 1024;

void AppendToDataLog(const char* text)
{
    if (GetDataFolder(FileKind::State).empty()) return;
    std::string dir = platform::ResolvePath(DataPath("Logs"));
    MakeFolders(dir + "/");
    std::string path = dir + "/gloob.log";
    if (platform::FileSize(path) > kLogCap)
    {
        platform::RemoveFile(path + ".1");
        platform::MovePath(path, path + ".1");
    }
    if (FILE* f = std::fopen(path.c_str(), "a"))
    {
        std::fprintf(f, "%s\n", text);
        std::fclose(f);
    }
}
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
    char text[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    std::lock_guard<std::mutex> guard(logMutex);
    last = text;
    if (!quiet) std::fprintf(stderr, "gloob: %s\n", text);
    if (logFile)
    {
        std::fprintf(logFile, "%s\n", text);
        std::fflush(logFile);
    }
    AppendToDataLog(text);
}
