// A small HTTP client: one plain HTTP/1.0 GET at a time, without blocking the
// game. The name lookup runs on a worker thread; connecting, sending,
// receiving and the time-out advance a little on every Pump, which the loop of
// the owning thread calls (PumpAll drives every live client). Each change of
// state is reported through OnStateChange, on that same thread.
//
// The answer is handed over raw, status line and headers included. Answers
// are outside input: whatever the server sends (nothing, garbage, too much,
// one byte at a time, or never an end), the transfer ends in state 1, 3 or 4
// within the time-out and never reads past its buffer.
#pragma once

#include "base/String.h"

#include <cstdint>

class WebClient
{
public:
    enum State
    {
        Idle = 0,
        Done = 1,        // the answer arrived; GetResultText holds it
        InProgress = 2,
        Error = 3,       // GetResultText holds the error message
        TimedOut = 4,    // GetResultText is "Time-out"
    };

    WebClient();
    virtual ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    // Called after every change of state; nothing happens in the base class.
    virtual void OnStateChange() {}

    // The User-Agent header of later requests.
    void SetUserAgent(const std::string& agent) { userAgent = agent; }
    // Starts fetching the URL (any transfer in progress ends silently first).
    // Returns at once; the outcome comes through the state and OnStateChange.
    // The time-out counts from now and covers lookup, connection and answer;
    // an answer longer than maxLength bytes is refused.
    void Get(const std::string& url, int timeoutMs, int maxLength);
    // Ends the current transfer without notification; the state stays as it is.
    void Stop();
    // Advances the transfer as far as it can go without waiting.
    void Pump();
    // Pumps every live client; for the message loop of the thread that owns them.
    static void PumpAll();

    int GetState() const { return state; }
    const String& GetResultText() const { return resultText; }
    // The request text of the last Get (for tests and the diagnostic log).
    const String& GetRequest() const { return request; }

    // The parts of a URL the client uses: the host (text after the first
    // "http://" up to the first '/'), an explicit port after a ':' (80 when
    // there is none) and the request target (the URL as given, with spaces
    // and control bytes percent-encoded). False when there is no "http://".
    struct Target
    {
        String host;
        int port = 80;
        String target;
    };
    static bool SplitURL(const std::string& url, Target& out);

private:
    enum class Step { None, Lookup, Connect, Send, Receive };

    void SetState(int newState, const std::string& text);
    void Fail(const std::string& message);
    // One step of the transfer; false when it ended (and was reported).
    bool Advance();

    int state = Idle;
    String resultText;
    String request;
    String userAgent = "Vantorelware";

    Step step = Step::None;
    int lookup = 0;
    int socket = -1;
    int port = 80;
    size_t sent = 0;
    int maxLength = 0;
    uint32_t startMs = 0;
    int timeoutMs = 0;
    String answer;
};
