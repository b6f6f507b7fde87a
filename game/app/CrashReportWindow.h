// The window a fresh Gloob process shows after a crash: the report, a box for
// the player's own words, and the buttons to send the report or to close.
// It draws itself with our own simple widgets into a pixel buffer that the
// platform shows in a plain software window, so it needs neither the game's
// graphics device nor any asset. Nothing is sent until the player clicks.
//
// States: the report (red panel) -> "What happened?" (green, after the first
// "Send Report") -> sending and its result (blue, after "Send Now"). After a
// failure "Send Report" sends again without asking for the description.
//
// With no report server (a build that names none, such as the distribution's
// package) the same steps save the report instead: "Save Report", "Save Now",
// and the result names the file, kept in the save folder under a name of its
// own so that the next crash does not overwrite it.
#pragma once

#include "base/String.h"
#include "net/WebClient.h"

#include <cstdint>
#include <memory>
#include <vector>

class CrashReportWindow final
{
public:
    static constexpr int kWidth = 500;
    static constexpr int kHeight = 460;

    // body: the report the fault handler wrote; host: the report server
    // (empty: the report is saved to a file instead).
    CrashReportWindow(const std::string& appName, const std::string& body, const std::string& host,
                      bool sendingEnabled = true);
    ~CrashReportWindow();

    // The process entry of "--crash-report FILE": reads the report (at most
    // 256 KB; a missing file shows an empty report), shows the window until it
    // is closed. Returns the process's exit status.
    // Without a host the report is saved beside FILE.
    static int RunFromFile(const std::string& path, const std::string& host);
    // The report file's text, at most 256 KB; "" when it is missing or is no
    // regular file (a FIFO or a device is never waited on).
    static std::string ReadReport(const std::string& path);
    // The folder a saved report goes to (see above); "." until set.
    void SetSaveFolder(const std::string& folder) { saveFolder = folder; }
    bool SavesToFile() const { return host.empty(); }
    // The file the last save wrote ("" before a successful save).
    const String& SavedPath() const { return savedPath; }

    // Shows the window and runs it until it is closed. False when no window could be opened.
    bool Run();

    // ---- What the player does (Run routes input here; tests call them) ----
    // The send button: describe first, then send.
    void PressSend();
    void PressClose() { closed = true; }
    // Typed characters go to the description while it is shown.
    void TypeText(const std::string& text);
    void Backspace();
    // Looks at the transfer and shows its result once it has ended.
    void Poll();

    // ---- The game that crashed ----
    // The journal of the game in progress goes with the report (compressed,
    // at most kLongestJournal bytes of it), so the crash can be played again,
    // unless the player leaves it out. The report names the journal's file
    // (<JOURNAL>path</JOURNAL>); none, or one too long, goes without.
    static constexpr size_t kLongestJournal = 24 * 1024;
    bool HasJournal() const { return !journalElement.empty(); }
    bool JournalIncluded() const { return HasJournal() && includeJournal; }
    void SetJournalIncluded(bool value) { includeJournal = value; }
    // The body as it is sent or saved: the report, and the journal when included.
    String BodyToSend() const;
    // "<GAMEJOURNAL>" the file compressed with zlib, in base64 "</GAMEJOURNAL>";
    // empty when the file cannot be read or compresses to more than `longest`.
    static String JournalElement(const std::string& journal, size_t longest);

    // Draws the whole window into 0xAARRGGBB pixels (kWidth x kHeight).
    void Render(std::vector<uint32_t>& pixels) const;

    bool IsClosed() const { return closed; }
    bool IsDescribing() const { return describing; }
    bool IsSending() const { return sending; }
    bool IsResultShown() const { return resultShown; }
    bool IsSendEnabled() const { return sendEnabled; }
    const String& SendButtonText() const { return sendText; }
    const String& IntroText() const { return intro; }
    const String& StatusText() const { return status; }
    const String& Description() const { return description; }
    const WebClient* Client() const { return client.get(); }

private:
    struct Box
    {
        int x, y, w, h;
        bool Contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
    };
    void Send();
    void SaveToFile();
    void HandleMouse(int kind, int x, int y);
    Box SendBox() const;
    Box CloseBox() const;
    Box TextBox() const;
    Box JournalBox() const;
    const String& ShownText() const;

    String appName, body, host, display;
    String intro, sendText, status, description;
    String saveFolder = ".", savedPath;
    std::unique_ptr<WebClient> client;
    bool sendingAllowed = true;
    bool sendEnabled = true;
    bool closed = false, describing = false, sentOnce = false, sending = false, resultShown = false;
    int retries = 0;
    String journalElement, journalNote;
    bool includeJournal = true;
    int scrollLines = 0;
    enum class Hover { None, Send, Close } hover = Hover::None, pressed = Hover::None;
};
