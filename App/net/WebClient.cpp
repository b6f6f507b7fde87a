#include "net/WebClient.h"

#include "PlatformNet.h"

#include <algorithm>
#include <vector>

namespace
{
// Every client alive, so that one pump of the main loop drives them all.
// Clients are made, pumped and destroyed on the main thread only.
std::vector<WebClient*>& LiveClients()
{
    static std::vector<WebClient*> clients;
    return clients;
}

constexpr size_t kLongestHost = 9999;

bool IsLive(const WebClient* client)
{
    auto& clients = LiveClients();
    return std::find(clients.begin(), clients.end(), client) != clients.end();
}

// Header values never carry a line break into the request.
std::string OneLine(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != '\r' && c != '\n') out += c;
    return out;
}
} // namespace

WebClient::WebClient() { LiveClients().push_back(this); }

WebClient::~WebClient()
{
    Stop();
    auto& clients = LiveClients();
    clients.erase(std::remove(clients.begin(), clients.end(), this), clients.end());
}

bool WebClient::SplitURL(const std::string& url, Target& out)
{
    size_t scheme = url.find("http://");
    if (scheme == std::string::npos) return false;
    std::string host = url.substr(scheme + 7, kLongestHost);
    host = host.substr(0, host.find('/'));
    out.port = 80;
    size_t colon = host.rfind(':');
    if (colon != std::string::npos && colon + 1 < host.size() && host.size() - colon <= 6 &&
        std::all_of(host.begin() + long(colon) + 1, host.end(), [](char c) { return c >= '0' && c <= '9'; }))
    {
        int port = std::stoi(host.substr(colon + 1));
        if (port >= 1 && port <= 65535)
        {
            out.port = port;
            host.erase(colon);
        }
    }
    out.host = host;
    // Spaces become %20; other bytes that would end or split the request line
    // (controls, DEL) are encoded too, so no answer-borne text can add a header.
    out.target.clear();
    for (unsigned char c : url)
    {
        if (c <= ' ' || c == 0x7F)
            out.target += String::Format("%%%.2X", c);
        else
            out.target += char(c);
    }
    return true;
}

void WebClient::SetState(int newState, const std::string& text)
{
    state = newState;
    resultText = text;
    OnStateChange();
}

void WebClient::Fail(const std::string& message)
{
    Stop();
    SetState(Error, message);
}

void WebClient::Get(const std::string& url, int timeout, int maxBytes)
{
    Stop();
    Target parts;
    if (!SplitURL(url, parts))
    {
        SetState(Error, "Invalid URL (no http://)");
        return;
    }
    request = "GET " + parts.target + " HTTP/1.0\r\nUser-Agent:" + OneLine(userAgent) + "\r\nHost: " +
              OneLine(parts.host) + (parts.port != 80 ? ":" + std::to_string(parts.port) : "") + "\r\n\r\n";
    port = parts.port;
    maxLength = std::max(0, maxBytes);
    timeoutMs = timeout;
    startMs = platform::NetMilliseconds();
    sent = 0;
    answer.clear();
    SetState(InProgress, "");
    // The observer may have started another transfer or stopped this one.
    if (state != InProgress || step != Step::None) return;
    lookup = platform::NetStartLookup(parts.host);
    if (lookup == 0)
    {
        Fail("Could not start the host lookup");
        return;
    }
    step = Step::Lookup;
}

void WebClient::Stop()
{
    if (lookup) platform::NetCancelLookup(lookup);
    lookup = 0;
    platform::NetClose(socket);
    socket = -1;
    step = Step::None;
}

void WebClient::Pump()
{
    // Each step that completes may allow the next one at once (a loopback
    // connection is often made before its first check).
    for (int steps = 0; steps < 8 && step != Step::None; steps++)
        if (!Advance()) return;
}

bool WebClient::Advance()
{
    if (int32_t(platform::NetMilliseconds() - startMs) >= timeoutMs)
    {
        Stop();
        SetState(TimedOut, "Time-out");
        return false;
    }
    switch (step)
    {
    case Step::None: return false;
    case Step::Lookup:
    {
        uint32_t address = 0;
        platform::NetLookup found = platform::NetPollLookup(lookup, address);
        if (found == platform::NetLookup::Pending) return false;
        platform::NetCancelLookup(lookup);
        lookup = 0;
        if (found == platform::NetLookup::Failed)
        {
            Fail("Host was not found");
            return false;
        }
        socket = platform::NetConnect(address, uint16_t(port));
        if (socket < 0)
        {
            Fail("Could not connect to server");
            return false;
        }
        step = Step::Connect;
        return true;
    }
    case Step::Connect:
    {
        int connected = platform::NetConnectState(socket);
        if (connected == 0) return false;
        if (connected < 0)
        {
            Fail("Could not connect to server");
            return false;
        }
        step = Step::Send;
        return true;
    }
    case Step::Send:
    {
        long count = platform::NetSend(socket, request.data() + sent, request.size() - sent);
        if (count < 0)
        {
            Fail("Could not send URL request");
            return false;
        }
        sent += size_t(count);
        if (sent < request.size()) return false;
        step = Step::Receive;
        return true;
    }
    case Step::Receive:
    {
        char chunk[4096];
        for (;;)
        {
            // One byte more than still fits tells an over-long answer apart.
            size_t room = size_t(maxLength) - answer.size() + 1;
            long count = platform::NetReceive(socket, chunk, std::min(sizeof(chunk), room));
            if (count == -2) return false;
            if (count < 0)
            {
                Fail("Could not receive server response");
                return false;
            }
            if (count == 0)
            {
                // HTTP/1.0: the server closes the connection after the answer.
                Stop();
                SetState(Done, answer.substr(0, answer.find('\0')));
                return false;
            }
            answer.append(chunk, size_t(count));
            if (answer.size() > size_t(maxLength))
            {
                answer.clear();
                Fail("Server response too long");
                return false;
            }
        }
    }
    }
    return false;
}

void WebClient::PumpAll()
{
    // A notification may create, stop or destroy clients: walk a copy and
    // skip any that died on the way.
    std::vector<WebClient*> clients = LiveClients();
    for (WebClient* client : clients)
        if (IsLive(client)) client->Pump();
}
