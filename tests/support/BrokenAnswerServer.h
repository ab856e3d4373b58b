#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "support/LoopbackSocket.h"

namespace testing_support {

// A loopback server that is no HTTP server: each connection gets its request read, then the bytes
// given (a cut answer, a status line that is not HTTP, or nothing) and is closed. For the clients'
// handling of connections that end before an answer is whole.
class BrokenAnswerServer {
public:
    explicit BrokenAnswerServer(std::string reply) : reply_(std::move(reply)) {
        thread_ = std::thread([this] { Serve(); });
    }
    ~BrokenAnswerServer() {
        stop_ = true;
        thread_.join();
    }
    BrokenAnswerServer(const BrokenAnswerServer&) = delete;
    BrokenAnswerServer& operator=(const BrokenAnswerServer&) = delete;

    std::string base() const { return socket_.base(); }
    int connections() const { return connections_; }

private:
    void Serve() {
        while (!stop_) {
            pollfd listening{socket_.fd(), POLLIN, 0};
            if (::poll(&listening, 1, 20) <= 0) {
                continue;
            }
            const int client = ::accept(socket_.fd(), nullptr, nullptr);
            if (client < 0) {
                continue;
            }
            ++connections_;
            // The request's head, and whatever of a form body came with it.
            std::string request;
            char buffer[4096];
            pollfd reading{client, POLLIN, 0};
            while (request.find("\r\n\r\n") == std::string::npos && ::poll(&reading, 1, 1000) > 0) {
                const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0) {
                    break;
                }
                request.append(buffer, static_cast<std::size_t>(n));
            }
            if (!reply_.empty()) {
                [[maybe_unused]] const ssize_t sent =
                    ::send(client, reply_.data(), reply_.size(), MSG_NOSIGNAL);
            }
            ::close(client);
        }
    }

    std::string reply_;
    LoopbackSocket socket_{LoopbackSocket::Mode::Listening};
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
};

}  // namespace testing_support
