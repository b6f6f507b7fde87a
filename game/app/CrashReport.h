// The error report that a crashed Gloob offers to send: the texts built from
// the report body that the fault handler wrote, the player's description and
// the report server's answer. Everything here is plain text work, so the
// report window and the tests share it.
#pragma once

#include "base/String.h"

class App;

class CrashReport final
{
public:
    // The host asked when the settings name none ("App::ReportHost"); the
    // build chooses it (GLOOB_REPORT_HOST).
    static const char* const kDefaultHost;
    // The longest description the player may type.
    static constexpr int kDescriptionLimit = 255;
    // How often a "retry" answer sends again by itself before the player is
    // asked: a server that always says "retry" must not keep the window busy.
    static constexpr int kMostRetries = 3;

    enum class Answer { Sent, Retry, Failed };

    // The report body as the window shows it: one element a line, "<NAME>value</NAME>".
    static String DisplayText(const std::string& body);
    // The description as sent: its first 254 bytes, each byte below 32 or
    // above 127 (line breaks, tabs, accents) turned into a space.
    static String CleanDescription(const std::string& typed);
    // "<name in lower case, spaces as _> <ERRORREPORT>body[<USER>description</USER>]</ERRORREPORT>".
    static String Build(const std::string& appName, const std::string& body, const std::string& description);
    // Percent-encodes the 25 characters that would break a query ("%%%.2x",
    // lower case): $ & + , / : ; = ? @ space " < > # % { } | \ ^ ~ [ ] `.
    // Every other byte is copied as it is.
    static String UrlEncode(const std::string& text);
    // "http://<host>/cgi-bin/errorreport.cgi?<encoded report>".
    static String SendURL(const std::string& host, const std::string& report);
    // Reads the server's answer (raw, headers included): the first top-level
    // RESULT element whose text is exactly "OK" or "retry" decides; anything
    // else (no RESULT, "ok", an HTML page) is a failure.
    static Answer ReadAnswer(const std::string& answer);
    // The status box's lines after a finished send. state: the client's state
    // (1 answered, else failed); errorText: the client's error message.
    static String StatusText(Answer answer, int state, const std::string& errorText);
    // The report-server host from the settings file (read as it is now), or kDefaultHost.
    static String ConfiguredHost();
    // Where the fault handler writes the report: "CrashReport.txt" in the data folder.
    static String ReportPath();
    // Installs the fault handler for a started application (its data folder
    // and display known): at a fault the report goes to ReportPath() and this
    // executable starts again as "--crash-report FILE --report-host HOST".
    // Installing again (once the data folder is known, once the application
    // has started) moves the report there and refreshes the description.
    // The handler also writes the crash marker (Graphics::kCrashMarker) in the
    // data folder, which the next start reads.
    static bool Install(App& app);
    // A headless replay: a fault writes a report into the run's own folder and
    // says on standard error the update of the replayed game it came in (the
    // studio's report service reads that line); no report window follows.
    static bool InstallForReplay();
    // The handler for the first moments of a start, before the data folder is
    // known: the report goes to EarlyReportPath() and the description names
    // only the product and version.
    static bool InstallEarly(const std::string& product, const std::string& version);
    // The user's private runtime folder (or the temporary folder) with "gloob-CrashReport.txt".
    static String EarlyReportPath();
    // From the first shown frame on, a fault no longer counts as one of the start-up.
    static void MarkStarted();
    // The distribution's name (PRETTY_NAME) from the text of "/etc/os-release"; "" when absent.
    static String DistributionName(const std::string& osRelease);
    // The application's description, the distribution added to its OS, with
    // its RUNTIME left for the handler to fill in.
    static String DescriptionFor(App& app);
};
