/*
 * Turns a crash report into the texts the report window shows and sends, and installs the platform
 * fault handler in three forms. The early form writes to a temporary file and describes only the
 * product and version. The application form writes to the data folder and relaunches the
 * executable as the report window. The replay form only reports the update. The text functions
 * share no state; each install sets the handler's description and marker text before installing
 * it. A file-local flag lets MarkStarted switch the marker from start-up to running once, and
 * Install clears it again while no frame has been drawn.
 */
#include "app/CrashReport.h"

#include "App.h"
#include "base/FileUtil.h"
#include "render/Graphics.h"
#include "base/ParseXML.h"
#include "Platform.h"
#include "PlatformCrash.h"
#include "base/Registry.h"
#include "base/SettingsStore.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// The first line of every status text, followed by a blank line.
const char* const kContacting = "Contacting Vantorel ...";
// The marker text says the run has shown its first frame.
bool markedStarted = false;
} // namespace

String CrashReport::DisplayText(const std::string& body)
{
    String text;
    ParseXML xml;
    xml.SetText(body);
    // Bounded: a damaged report file cannot keep the window from opening.
    for (int n = 0; n < 4096; n++)
    {
        ParseXMLTag tag = xml.NextTag();
        if (!tag.IsValid()) break;
        // Each tag the parser yields becomes one line ending in CR LF.
        text += "<" + tag.name + ">" + tag.content + "</" + tag.name + ">\r\n";
    }
    // A body in which the parser finds no tag, plain or empty, is shown as it is.
    if (text.empty()) text = body;
    return text;
}

String CrashReport::CleanDescription(const std::string& typed)
{
    String clean = typed.substr(0, kDescriptionLimit - 1);
    for (char& c : clean)
    {
        unsigned char u = static_cast<unsigned char>(c);
        // Bytes are replaced, never removed, so the length stays as cut.
        if (u < 32 || u > 127) c = ' ';
    }
    return clean;
}

String CrashReport::Build(const std::string& appName, const std::string& body, const std::string& description)
{
    // Only spaces are replaced: "Gloob Deluxe" gives the prefix "gloob_deluxe".
    String name = String(appName).Lower();
    for (char& c : name)
        if (c == ' ') c = '_';
    String report = name + " <ERRORREPORT>" + body;
    String user = CleanDescription(description);
    // An empty description adds no USER element at all.
    if (!user.empty()) report += "<USER>" + user + "</USER>";
    report += "</ERRORREPORT>";
    return report;
}

String CrashReport::UrlEncode(const std::string& text)
{
    static const char kEncoded[] = "$&+,/:;=?@ \"<>#%{}|\\^~[]`";
    String out;
    out.reserve(text.size() * 3);
    for (char c : text)
    {
        // The check for '\0' comes first because strchr also matches the set's terminating null,
        // which would turn a NUL byte into %00.
        if (c != '\0' && std::strchr(kEncoded, c))
            out += String::Format("%%%.2x", unsigned(static_cast<unsigned char>(c)));
        else
            out += c;
    }
    return out;
}

String CrashReport::SendURL(const std::string& host, const std::string& report)
{
    return "http://" + host + "/cgi-bin/errorreport.cgi?" + UrlEncode(report);
}

CrashReport::Answer CrashReport::ReadAnswer(const std::string& answer)
{
    ParseXML xml;
    xml.SetText(answer);
    // Tags other than RESULT, and RESULT elements with any other text, are skipped, so a later
    // RESULT can still decide.
    for (int n = 0; n < 4096; n++)
    {
        ParseXMLTag tag = xml.NextTag();
        if (!tag.IsValid()) break;
        if (tag.name != "RESULT") continue;
        if (tag.content == "OK") return Answer::Sent;
        if (tag.content == "retry") return Answer::Retry;
    }
    // No matching RESULT within 4096 tags, or an answer the parser cannot read, counts as a
    // failure.
    return Answer::Failed;
}

String CrashReport::StatusText(Answer answer, int state, const std::string& errorText)
{
    String text = String(kContacting) + "\r\n\r\n";
    // State 1 with an OK answer is the only success. A state-1 answer of Retry or Failed gets the
    // server-unreachable text, and any other state shows the client's own error.
    if (state == 1 && answer == Answer::Sent)
    {
        text += "Error report sent successfully!\r\nThank you for your feedback!\r\n\r\n"
                "You can click the close button to safely shut down this\r\nprogram now.";
    }
    else if (state == 1)
    {
        text += "Error: Could not contact Vantorel reporting server!\r\n\r\n"
                "We're sorry, we could not process your error report.  This\r\n"
                "may be due to a temporary server outage, or could be because\r\n"
                "you are not connected to the internet.  You may press\r\n"
                "Send Report if you wish to try to report this error again,\r\n"
                "or click the close button to close the program.";
    }
    else
    {
        text += "Could not send error report:\r\n" + errorText +
                "\r\n\r\nWe're sorry we couldn't connect to deliver this error\r\n"
                "report, but we appreciate the effort!  You can click\r\n"
                "Send Report to try again, or simply click the close\r\n"
                "button to shut down the program.";
    }
    return text;
}

const char* const CrashReport::kDefaultHost = GLOOB_REPORT_HOST;

String CrashReport::ConfiguredHost()
{
    String host = Registry::Peek(DataPath(kSettingsFile), "App::ReportHost");
    // An empty value, whether absent or blank, falls back to the build's host.
    return host.empty() ? String(kDefaultHost) : host;
}

String CrashReport::ReportPath() { return platform::ResolvePath(DataPath("CrashReport.txt")); }

String CrashReport::DistributionName(const std::string& osRelease)
{
    size_t at = 0;
    // Lines are split on LF only; a last line without LF is still read, because end falls back to
    // the text's size.
    while (at < osRelease.size())
    {
        size_t end = osRelease.find('\n', at);
        if (end == std::string::npos) end = osRelease.size();
        std::string line = osRelease.substr(at, end - at);
        at = end + 1;
        // Only a line starting with PRETTY_NAME= counts, and the first such line wins.
        if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
        std::string value = line.substr(12);
        // Matching quotes at both ends are removed, so "\"Example OS 1\"" becomes Example OS 1; a
        // lone or mismatched quote stays.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        // The report is XML-like text without escaping: keep the name plain.
        String clean;
        for (char c : value.substr(0, 80))
            if (c >= ' ' && c != '<' && c != '>' && c != 0x7F) clean += c;
        return clean;
    }
    return String();
}

String CrashReport::DescriptionFor(App& app)
{
    String info = app.GetSystemInfo();
    size_t start = info.find("<RUNTIME>");
    size_t end = info.find("</RUNTIME>");
    // The 9 is the length of "<RUNTIME>", so only the element's text is replaced:
    // "<RUNTIME>12s</RUNTIME>" becomes "<RUNTIME>%RUNTIME%</RUNTIME>".
    if (start != std::string::npos && end != std::string::npos && end > start)
        info.replace(start + 9, end - start - 9, "%RUNTIME%");
    // The kernel alone says little about the machine: add the distribution.
    std::vector<uint8_t> release;
    // The size check skips an absent, empty or very large file before reading it whole.
    long long size = platform::FileSize("/etc/os-release");
    if (size > 0 && size < 65536 && platform::ReadWholeFile("/etc/os-release", release))
    {
        String name = DistributionName(std::string(release.begin(), release.end()));
        size_t os = info.find("</OS>");
        // The name goes just before </OS>, inside the OS element, and nothing is added when either
        // is missing.
        if (!name.empty() && os != std::string::npos) info.insert(os, " (" + name + ")");
    }
    return info;
}

bool CrashReport::Install(App& app)
{
    platform::CrashHandlerSetup setup;
    setup.reportPath = ReportPath();
    // The running executable itself, even when its file was renamed meanwhile.
    setup.program = platform::RunningProgram();
    // These arguments make the relaunched executable open the report window on this report file
    // and send to the configured host.
    setup.arguments = {"--crash-report", setup.reportPath, "--report-host", ConfiguredHost()};
    setup.markerPath = platform::ResolvePath(DataPath(Graphics::kCrashMarker));
    platform::SetCrashDescription(DescriptionFor(app));
    // Before the application's first frame a fault counts as one of the start
    // (a restart starts again).
    if (gGraphics.FrameCounter() == 0)
    {
        // Clearing the flag lets MarkStarted switch the marker again after this install.
        markedStarted = false;
        platform::SetCrashMarkerText(Graphics::kCrashDuringStartup);
    }
    return platform::InstallCrashHandler(setup);
}

bool CrashReport::InstallForReplay()
{
    platform::CrashHandlerSetup setup;
    setup.reportPath = ReportPath();
    // Only the update placeholder is described, and no program or arguments are set for a
    // relaunch.
    platform::SetCrashDescription("<REPLAY_UPDATE>%UPDATE%</REPLAY_UPDATE>");
    return platform::InstallCrashHandler(setup);
}

String CrashReport::EarlyReportPath()
{
    return platform::PrivateTemporaryFile("gloob-CrashReport", ".txt");
}

bool CrashReport::InstallEarly(const std::string& product, const std::string& version)
{
    platform::CrashHandlerSetup setup;
    setup.reportPath = EarlyReportPath();
    setup.program = platform::RunningProgram();
    // The build's host is used directly, since the settings file cannot be located yet.
    setup.arguments = {"--crash-report", setup.reportPath, "--report-host", kDefaultHost};
    platform::SetCrashMarkerText(Graphics::kCrashDuringStartup);
    platform::SetCrashDescription("<PRODUCT>" + product + "</PRODUCT><VERSION>" + version +
                                  "</VERSION><RUNTIME>%RUNTIME%</RUNTIME>");
    return platform::InstallCrashHandler(setup);
}

void CrashReport::MarkStarted()
{
    // Later calls return here, so the marker text is set only once until Install clears the flag.
    if (markedStarted) return;
    markedStarted = true;
    platform::SetCrashMarkerText(Graphics::kCrashWhileRunning);
}
