// The HTTP client against a real server of our own on a loopback port: every
// way an answer can come (or not come) ends in the right state and text, with
// the notifications in order, and the request is exactly what we mean to send.
#include "LocalHttpServer.h"
#include "net/WebClient.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{
// Records every state it is told about.
class RecordingClient : public WebClient
{
public:
    // Appends every state reported, so a test can check both the order and the count of
    // notifications.
    void OnStateChange() override { seen.push_back(GetState()); }
    std::vector<int> seen;
};

using Behaviour = LocalHttpServer::Behaviour;

// A 200 answer in the form the update service uses; the client must hand it back unchanged.
const std::string kNormalAnswer = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n0\r\nhttp://example.org/get\r\n";

// One server scenario: timeoutMs and maxLength go to Get, then the end state and result text
// expected.
struct ServerCase
{
    const char* name;
    Behaviour behaviour;
    std::string answer;
    int timeoutMs;
    int maxLength;
    int expectedState;
    std::string expectedText;
};

// A port on which nothing listens: bound once to learn a free number, then closed.
int ClosedPort()
{
    // The zeroed address leaves port 0, so bind takes any free loopback port; getsockname reads
    // back which one.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}
} // namespace

// Whatever the server does, the client ends in exactly one final state and reports two
// notifications, InProgress and then that state.
TEST(WebClient, EveryKindOfAnswerEndsInItsState)
{
    // 70000 bytes is over the 65535 limit this case passes.
    const std::string overLong = "HTTP/1.0 200 OK\r\n\r\n" + std::string(70000, 'x');
    // With a limit of 500, a 500-byte answer is accepted and 501 bytes is an error, so the limit
    // itself is allowed.
    const std::string exactlyFull = std::string(500, 'y');
    const ServerCase cases[] = {
        {"normal answer", Behaviour::Answer, kNormalAnswer, 5000, 65535, WebClient::Done, kNormalAnswer},
        {"404 is handed over raw", Behaviour::Answer, "HTTP/1.0 404 Not Found\r\n\r\nnot here", 5000, 65535,
         WebClient::Done, "HTTP/1.0 404 Not Found\r\n\r\nnot here"},
        {"single bytes are gathered whole", Behaviour::SingleBytes, kNormalAnswer, 8000, 65535, WebClient::Done,
         kNormalAnswer},
        {"closed without a byte", Behaviour::CloseAtOnce, "", 5000, 65535, WebClient::Done, ""},
        {"garbage is still an answer", Behaviour::Answer, "\x01\x02garbage\xff", 5000, 65535, WebClient::Done,
         "\x01\x02garbage\xff"},
        {"text ends at a zero byte", Behaviour::Answer, std::string("abc\0def", 7), 5000, 65535, WebClient::Done,
         "abc"},
        {"answer exactly the largest accepted", Behaviour::Answer, exactlyFull, 5000, 500, WebClient::Done,
         exactlyFull},
        {"over-long answer", Behaviour::Answer, overLong, 5000, 65535, WebClient::Error, "Server response too long"},
        {"one byte over the limit", Behaviour::Answer, exactlyFull + "z", 5000, 500, WebClient::Error,
         "Server response too long"},
        {"server that never answers", Behaviour::Silent, "", 300, 65535, WebClient::TimedOut, "Time-out"},
        {"connection never accepted", Behaviour::NeverAccept, "", 300, 65535, WebClient::TimedOut, "Time-out"},
    };
    for (const ServerCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        LocalHttpServer server(c.behaviour, c.answer);
        RecordingClient client;
        client.Get(server.URL("/check"), c.timeoutMs, c.maxLength);
        PumpUntilFinished(client);
        EXPECT_EQ(client.GetState(), c.expectedState);
        EXPECT_EQ(client.GetResultText(), c.expectedText);
        // The recorded states must be exactly these two: no repeats while bytes arrive and nothing
        // after the end.
        EXPECT_EQ(client.seen, (std::vector<int>{WebClient::InProgress, c.expectedState}));
    }
}

TEST(WebClient, ConnectionFailuresAreErrors)
{
    struct Case
    {
        const char* name;
        std::string url;
        std::vector<int> seen;
        std::string text;
    } cases[] = {
        {"nothing listens on the port", "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x",
         {WebClient::InProgress, WebClient::Error}, "Could not connect to server"},
        {"empty host name", "http:///path", {WebClient::InProgress, WebClient::Error}, "Host was not found"},
        {"no http:// at all", "ftp://127.0.0.1/x", {WebClient::Error}, "Invalid URL (no http://)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingClient client;
        client.Get(c.url, 5000, 100);
        PumpUntilFinished(client);
        EXPECT_EQ(client.seen, c.seen);
        EXPECT_EQ(client.GetResultText(), c.text);
    }
}

// The exact request bytes: the space in the query becomes %20, "User-Agent:" has no space after
// its colon, and Host carries the port.
TEST(WebClient, RequestIsOneGetLineWithAgentAndHost)
{
    LocalHttpServer server(Behaviour::Answer, "ok");
    RecordingClient client;
    client.SetUserAgent("GloobTester");
    std::string url = server.URL("/win32updatecheck2.php?prod=Gloob Deluxe&ver=1.01");
    client.Get(url, 5000, 100);
    PumpUntilFinished(client);
    ASSERT_EQ(client.GetState(), WebClient::Done);
    std::string host = "127.0.0.1:" + std::to_string(server.Port());
    EXPECT_EQ(server.LastRequest(), "GET http://" + host +
                                        "/win32updatecheck2.php?prod=Gloob%20Deluxe&ver=1.01 HTTP/1.0\r\n"
                                        "User-Agent:GloobTester\r\nHost: " + host + "\r\n\r\n");
    EXPECT_EQ(client.GetResultText(), "ok");
}

TEST(WebClient, SplitURLFindsHostPortAndTarget)
{
    struct Case
    {
        const char* url;
        const char* host;
        int port;
        const char* target;
    } cases[] = {
        {"http://updates.example", "updates.example", 80, "http://updates.example"},
        {"http://h:8080/a b", "h", 8080, "http://h:8080/a%20b"},
        {"see http://h/x", "h", 80, "see%20http://h/x"},
        {"http://a b/c", "a b", 80, "http://a%20b/c"},
        {"http://h:99999/", "h:99999", 80, "http://h:99999/"},
        {"http://h:/", "h:", 80, "http://h:/"},
        {"http://h/x\r\nEvil: 1", "h", 80, "http://h/x%0D%0AEvil:%201"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.url);
        WebClient::Target parts;
        ASSERT_TRUE(WebClient::SplitURL(c.url, parts));
        EXPECT_EQ(parts.host, c.host);
        EXPECT_EQ(parts.port, c.port);
        EXPECT_EQ(parts.target, c.target);
    }
    WebClient::Target parts;
    EXPECT_FALSE(WebClient::SplitURL("https://h/x", parts));
}

TEST(WebClient, SecondGetEndsTheFirstSilently)
{
    LocalHttpServer silent(Behaviour::Silent);
    LocalHttpServer answering(Behaviour::Answer, "second");
    RecordingClient client;
    client.Get(silent.URL("/first"), 5000, 100);
    // A few pumps so the first request is under way before the second Get replaces it.
    for (int i = 0; i < 5; i++) WebClient::PumpAll();
    client.Get(answering.URL("/second"), 5000, 100);
    PumpUntilFinished(client);
    // Two InProgress reports and one Done: the replaced request gets no final notification of its
    // own.
    EXPECT_EQ(client.seen, (std::vector<int>{WebClient::InProgress, WebClient::InProgress, WebClient::Done}));
    EXPECT_EQ(client.GetResultText(), "second");
}

TEST(WebClient, StopLeavesTheStateAndSendsNothingMore)
{
    LocalHttpServer server(Behaviour::Silent);
    RecordingClient client;
    // A 100 ms time-out; the loop below pumps for at least 200 ms after Stop.
    client.Get(server.URL("/x"), 100, 100);
    client.Stop();
    // Past its time-out, a stopped transfer still reports nothing.
    for (int i = 0; i < 40; i++)
    {
        WebClient::PumpAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(client.GetState(), WebClient::InProgress);
    // Only the InProgress from Get itself; Stop and the expired time-out add nothing.
    EXPECT_EQ(client.seen, std::vector<int>{WebClient::InProgress});
}

// A client whose notification destroys another live client, as an owner that
// closes a second dialog might: the pump must go on without touching it.
TEST(WebClient, NotificationMayDestroyAnotherClient)
{
    // On its final state it deletes the client it owns, while that client's own request is still
    // pending.
    class Destroyer : public WebClient
    {
    public:
        void OnStateChange() override
        {
            if (GetState() != InProgress) victim.reset();
        }
        std::unique_ptr<RecordingClient> victim;
    };
    LocalHttpServer fast(Behaviour::Answer, "done");
    LocalHttpServer silent(Behaviour::Silent);
    Destroyer first;
    first.victim = std::make_unique<RecordingClient>();
    first.Get(fast.URL("/"), 5000, 100);
    // Aimed at the silent server, so the victim is still in progress when first finishes and the
    // pump must skip the deleted client.
    first.victim->Get(silent.URL("/"), 5000, 100);
    PumpUntilFinished(first);
    EXPECT_EQ(first.GetState(), WebClient::Done);
    EXPECT_EQ(first.victim, nullptr);
}
