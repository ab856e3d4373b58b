#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>

namespace testing_support {

// A loopback server that is no HTTP server: each connection gets its request read, then the bytes
// given (a cut answer, a status line that is not HTTP, or nothing) and is closed. For the clients'
// handling of connections that end before an answer is whole.
class BrokenAnswerServer {
public:
    explicit BrokenAnswerServer(std::string reply) : reply_(std::move(reply)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(fd_, 16) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("no loopback port for the broken server");
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~BrokenAnswerServer() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    BrokenAnswerServer(const BrokenAnswerServer&) = delete;
    BrokenAnswerServer& operator=(const BrokenAnswerServer&) = delete;

    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    int connections() const { return connections_; }

private:
    void Serve() {
        while (!stop_) {
            pollfd listening{fd_, POLLIN, 0};
            if (::poll(&listening, 1, 20) <= 0) {
                continue;
            }
            const int client = ::accept(fd_, nullptr, nullptr);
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
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
};

}  // namespace testing_support
