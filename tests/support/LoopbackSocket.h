#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace testing_support {

// A TCP socket on a free loopback port, closed with the object.
class LoopbackSocket {
public:
    enum class Mode {
        Bound,      // never listening: a client's connection is refused
        Listening,  // connections wait to be accepted
    };

    explicit LoopbackSocket(Mode mode) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // sin_port keeps the zero from the initialiser, which asks bind for a free port.
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The chain stops at the first call that fails, so errno still describes that call.
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            (mode == Mode::Listening && ::listen(fd_, 16) != 0) ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            // Copied before close, which may change errno.
            const std::string why = std::strerror(errno);
            if (fd_ >= 0) {
                ::close(fd_);
            }
            throw std::runtime_error("no loopback port: " + why);
        }
        // The port arrives in network byte order: the bytes 0x1F 0x90 mean 8080, whatever the
        // machine's own order.
        port_ = ntohs(address.sin_port);
    }
    ~LoopbackSocket() { ::close(fd_); }
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;

    int fd() const { return fd_; }
    int port() const { return port_; }
    // "http://127.0.0.1:PORT/"
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace testing_support
