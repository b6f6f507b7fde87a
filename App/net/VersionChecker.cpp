/*
 * Asks the update service about a newer version: the constructor sends one GET at once, and
 * OnStateChange turns each state the WebClient base reports into the busy, answered and update
 * flags and the download address. The static parsers split a raw answer at '\n' and accept only
 * status 200 with an end of headers. They then read the first body line as the verdict and the
 * second as an address, which must pass IsSafeDownloadURL.
 */
#include "net/VersionChecker.h"

#include "base/FileUtil.h"
#include "base/Registry.h"
#include "base/SettingsStore.h"

#include <vector>

namespace Brightmoss
{

namespace
{
constexpr size_t kLongestURL = 2048;

// Drops every carriage return, not only a trailing one, so CRLF-ended lines split at '\n' come out
// bare.
std::string WithoutCR(const std::string& line)
{
    std::string out;
    for (char c : line)
        if (c != '\r') out += c;
    return out;
}

bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    std::string start = text.substr(0, std::char_traits<char>::length(prefix));
    return EqualsNoCase(start, prefix);
}
} // namespace

VersionChecker::VersionChecker(const std::string& host, const std::string& product, const std::string& version)
{
    // The members are initialized before this body runs, so the OnStateChange calls that Get makes
    // at once (InProgress, or Error when the lookup cannot start) already find them set.
    Get(String::Format("http://%s/win32updatecheck2.php?prod=%s&ver=%s", host.c_str(), product.c_str(),
                       version.c_str()),
        kTimeoutMs, kMaxAnswer);
}

void VersionChecker::OnStateChange()
{
    switch (GetState())
    {
    case Done:
    {
        String url;
        updateAvailable = ParseAnswer(GetResultText(), url);
        answered = IsServiceAnswer(GetResultText());
        if (updateAvailable) downloadURL = url;
        busy = false;
        break;
    }
    case InProgress: busy = true; break;
    // Idle, Error and TimedOut all land here: none of them is the service's word, so every flag is
    // cleared.
    default:
        busy = false;
        updateAvailable = false;
        answered = false;
        break;
    }
}

const char* const VersionChecker::kDefaultHost = GLOOB_UPDATE_HOST;

String VersionChecker::ConfiguredHost()
{
    String host = Registry::Peek(DataPath(kSettingsFile), "App::UpdateHost");
    return host.empty() ? String(kDefaultHost) : host;
}

namespace
{
// The lines of the body of a successful ("200") HTTP answer; false for any
// other answer or one without the empty line that ends the headers.
bool BodyLinesOf(const std::string& answer, std::vector<std::string>& body)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // Using <= makes the loop run once even for an empty answer, so lines[0] below always exists;
    // a final '\n' adds one empty last line.
    while (start <= answer.size())
    {
        size_t end = answer.find('\n', start);
        if (end == std::string::npos) end = answer.size();
        lines.push_back(WithoutCR(answer.substr(start, end - start)));
        start = end + 1;
    }
    // Only a successful answer counts: an error page saying "0" is no update.
    const std::string& status = lines[0];
    if (!StartsWithNoCase(status, "HTTP/") || status.find(' ') == std::string::npos ||
        status.compare(status.find(' ') + 1, 3, "200") != 0)
        return false;
    size_t first = 1;
    while (first < lines.size() && !lines[first].empty()) first++;
    if (first >= lines.size()) return false;  // no end of the headers
    body.assign(lines.begin() + long(first) + 1, lines.end());
    return true;
}
} // namespace

bool VersionChecker::IsServiceAnswer(const std::string& answer)
{
    std::vector<std::string> body;
    return BodyLinesOf(answer, body) && !body.empty() && !body[0].empty();
}

bool VersionChecker::ParseAnswer(const std::string& answer, String& url)
{
    std::vector<std::string> body;
    // Only a first line of exactly "0" is an update; a missing second line gives an empty address,
    // which IsSafeDownloadURL refuses.
    if (!BodyLinesOf(answer, body) || body.empty() || body[0] != "0") return false;
    std::string address = body.size() > 1 ? body[1] : std::string();
    if (!IsSafeDownloadURL(address)) return false;
    url = address;
    return true;
}

bool VersionChecker::IsSafeDownloadURL(const std::string& url)
{
    if (url.size() > kLongestURL) return false;
    size_t hostStart = 0;
    if (StartsWithNoCase(url, "http://")) hostStart = 7;
    else if (StartsWithNoCase(url, "https://")) hostStart = 8;
    else return false;
    if (hostStart >= url.size() || url[hostStart] == '/') return false;
    for (unsigned char c : url)
        if (c <= ' ' || c >= 0x7F || c == '"' || c == '\'' || c == '\\' || c == '`') return false;
    return true;
}

} // namespace Brightmoss
