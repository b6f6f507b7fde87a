// libFuzzer target for the HTTP client's answer reading and the update
// service's answer.
//
// Input: the bytes a server sends back. The first byte picks how they arrive
// (the size of each write, 1 to 16 bytes, or all at once) and how long an
// answer the client accepts; the rest is the answer. A loopback listener of
// the target's own takes the client's connection, reads its request, writes
// the answer in those pieces and closes. The client's result, and the raw
// bytes, are then read as an update-service answer.
// Output: nothing; a crash, a sanitizer report or a time-out is the finding.
#include "FuzzSupport.h"
#include "net/VersionChecker.h"
#include "net/WebClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace
{
struct Listener
{
    int fd = -1;
    int port = 0;
};

const Listener& Loopback()
{
    static const Listener listener = [] {
        Listener l;
        l.fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(l.fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        listen(l.fd, 8);
        socklen_t length = sizeof(address);
        getsockname(l.fd, reinterpret_cast<sockaddr*>(&address), &length);
        l.port = ntohs(address.sin_port);
        return l;
    }();
    return listener;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Scratch();
    if (size == 0) return 0;
    const Listener& listener = Loopback();
    size_t piece = data[0] & 0x0F;  // 0: the whole answer in one write
    int maxLength = (data[0] & 0x80) ? 64 : 65535;
    const char* answer = reinterpret_cast<const char*>(data + 1);
    size_t answerSize = size - 1;

    WebClient client;
    client.Get("http://127.0.0.1:" + std::to_string(listener.port) + "/win32updatecheck2.php?prod=Gloob&ver=1.01",
               5000, maxLength);
    int server = -1;
    size_t written = 0;
    bool closed = false;
    // Bounded: every pass either moves the exchange on or the client's own
    // time-out ends it.
    for (int pass = 0; pass < 200000 && client.GetState() == WebClient::InProgress; pass++)
    {
        client.Pump();
        if (server < 0)
        {
            server = accept4(listener.fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            continue;
        }
        char request[512];
        while (recv(server, request, sizeof(request), 0) > 0) {}
        if (written < answerSize)
        {
            size_t count = piece ? std::min(piece, answerSize - written) : answerSize - written;
            ssize_t sent = send(server, answer + written, count, MSG_NOSIGNAL);
            if (sent > 0) written += size_t(sent);
            else if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK) written = answerSize;
        }
        else if (!closed)
        {
            close(server);
            closed = true;
        }
    }
    if (server >= 0 && !closed) close(server);
    client.Stop();

    String url;
    if (client.GetState() == WebClient::Done) Brightmoss::VersionChecker::ParseAnswer(client.GetResultText(), url);
    Brightmoss::VersionChecker::ParseAnswer(std::string(answer, answerSize), url);
    Brightmoss::VersionChecker::IsSafeDownloadURL(std::string(answer, answerSize));
    WebClient::Target parts;
    WebClient::SplitURL(std::string(answer, answerSize), parts);
    return 0;
}
