// Asks the update service whether a newer version of the product exists. The
// service answers with two lines after the HTTP headers: "0" when an update is
// available, then the address of the download page.
#pragma once

#include "net/WebClient.h"

namespace Brightmoss
{

class VersionChecker final : public WebClient
{
public:
    // The host asked when the settings name none ("App::UpdateHost"); the
    // build chooses it (GLOOB_UPDATE_HOST). Empty: no update service, the
    // game never offers a check.
    static const char* const kDefaultHost;
    // Time-out of the check and the longest answer read.
    static constexpr int kTimeoutMs = 5000;
    static constexpr int kMaxAnswer = 65535;

    // Starts the check at once: "http://<host>/win32updatecheck2.php?prod=<product>&ver=<version>".
    VersionChecker(const std::string& host, const std::string& product, const std::string& version);

    void OnStateChange() override;

    bool IsBusy() const { return busy; }
    bool IsUpdateAvailable() const { return updateAvailable; }
    // True once the service itself has answered (HTTP 200 with a body), so
    // that "no update" is its word; false while busy and after a failed
    // lookup, connection, time-out or an error page.
    bool WasAnswered() const { return answered; }
    const String& GetDownloadURL() const { return downloadURL; }

    // The update-service host from the settings key "App::UpdateHost" of
    // the settings file (read as it is now), or kDefaultHost; empty when
    // neither names one.
    static String ConfiguredHost();

    // Reads a raw HTTP answer. True when it announces an update whose download
    // address is one the browser may be given (see IsSafeDownloadURL); url then
    // holds it. Anything else (another status than 200, no end of the headers,
    // a first line other than "0", an unsafe address) is no update.
    static bool ParseAnswer(const std::string& answer, String& url);
    // True when the raw answer is the service's own: status 200, an end of the
    // headers and a first line after them.
    static bool IsServiceAnswer(const std::string& answer);
    // An "http://" or "https://" address with a host, of printable ASCII
    // without spaces or quotes, at most 2048 bytes: safe to hand to the browser.
    static bool IsSafeDownloadURL(const std::string& url);

private:
    bool busy = true;
    bool updateAvailable = false;
    bool answered = false;
    String downloadURL;
};

} // namespace Brightmoss
