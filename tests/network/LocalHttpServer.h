// A small HTTP server of our own for the network tests: it listens on a free
// loopback port, takes one connection at a time, reads the request up to its
// empty line and then plays one of a few behaviours (a normal answer, an
// answer in single bytes, a connection closed at once, silence). It runs on
// its own thread until the object is destroyed.
#pragma once

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

class LocalHttpServer
{
public:
    enum class Behaviour
    {
        Answer,       // sends the answer whole, then closes
        SingleBytes,  // sends the answer one byte per write, then closes
        CloseAtOnce,  // closes right after reading the request
        Silent,       // keeps the connection open and never answers
        NeverAccept,  // listens, but never takes the connection off the backlog
    };

    explicit LocalHttpServer(Behaviour how = Behaviour::Answer, std::string reply = "") :
        behaviour(how), answer(std::move(reply))
    {
        listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        listen(listener, 4);
        socklen_t length = sizeof(address);
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        if (behaviour != Behaviour::NeverAccept) worker = std::thread([this] { Serve(); });
    }

    ~LocalHttpServer()
    {
        stopping = true;
        if (worker.joinable()) worker.join();
        close(listener);
    }

    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // "http://127.0.0.1:<port>" followed by the path.
    std::string URL(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }
    // The last request read, up to and including its empty line.
    std::string LastRequest()
    {
        std::lock_guard<std::mutex> guard(mutex);
        return lastRequest;
    }
    int Port() const { return port; }

private:
    // Waits for the socket to become readable, a little at a time, so that the
    // destructor never waits long for the thread.
    bool WaitReadable(int fd)
    {
        while (!stopping)
        {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 20) > 0) return true;
        }
        return false;
    }

    void Serve()
    {
        while (WaitReadable(listener))
        {
            int fd = accept(listener, nullptr, nullptr);
            if (fd < 0) continue;
            std::string request;
            char buffer[1024];
            while (request.find("\r\n\r\n") == std::string::npos && request.size() < 100000 && WaitReadable(fd))
            {
                ssize_t got = recv(fd, buffer, sizeof(buffer), 0);
                if (got <= 0) break;
                request.append(buffer, size_t(got));
            }
            {
                std::lock_guard<std::mutex> guard(mutex);
                lastRequest = request;
            }
            switch (behaviour)
            {
            case Behaviour::Answer: SendAll(fd, answer.data(), answer.size()); break;
            case Behaviour::SingleBytes:
                for (char c : answer)
                {
                    if (stopping || !SendAll(fd, &c, 1)) break;
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
                break;
            case Behaviour::CloseAtOnce: break;
            case Behaviour::Silent:
                while (!stopping) std::this_thread::sleep_for(std::chrono::milliseconds(10));
                break;
            case Behaviour::NeverAccept: break;
            }
            close(fd);
        }
    }

    static bool SendAll(int fd, const char* data, size_t size)
    {
        while (size > 0)
        {
            ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
            if (sent <= 0) return false;
            data += sent;
            size -= size_t(sent);
        }
        return true;
    }

    Behaviour behaviour;
    std::string answer;
    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::mutex mutex;
    std::string lastRequest;
    std::thread worker;
};

// Pumps every client until this one leaves the in-progress state. The bound
// only keeps a broken client from hanging the test run; the transfers under
// test end by their own time-outs long before it.
template <typename Client> void PumpUntilFinished(Client& client)
{
    for (int i = 0; i < 4000 && client.GetState() == 2; i++)
    {
        Client::PumpAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
