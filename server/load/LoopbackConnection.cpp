#include "server/load/LoopbackConnection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>

namespace backend {

namespace {

using Clock = std::chrono::steady_clock;

// The clamp matters because a negative time-out makes poll wait without end. At 0, poll still
// looks once, so data that is already there is taken even after the deadline.
int Remaining(Clock::time_point end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    return static_cast<int>(std::max<long long>(left, 0));
}

// The characters go through unsigned char because std::tolower is undefined for negative values,
// which a plain char may hold for bytes above 127.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

LoopbackConnection::LoopbackConnection(int port, std::chrono::milliseconds limit, std::string source)
    : port_(port), limit_(limit), source_(std::move(source)) {}

LoopbackConnection::~LoopbackConnection() {
    Close();
}

bool LoopbackConnection::Open() {
    if (fd_ >= 0) {
        return true;
    }
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd_ < 0) {
        return false;
    }
    const int one = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    // The port is picked at connect, per destination, so that many connections from one address
    // do not run out of ports.
    setsockopt(fd_, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &one, sizeof one);
    if (inet_pton(AF_INET, source_.c_str(), &from.sin_addr) != 1 ||
        bind(fd_, reinterpret_cast<const sockaddr*>(&from), sizeof from) != 0) {
        Close();
        return false;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port_));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (errno != EINPROGRESS) {
            Close();
            return false;
        }
        pollfd p{fd_, POLLOUT, 0};
        int error = 0;
        socklen_t length = sizeof error;
        if (poll(&p, 1, static_cast<int>(limit_.count())) != 1 ||
            getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
            Close();
            return false;
        }
    }
    pending_.clear();
    return true;
}

bool LoopbackConnection::Send(const std::string& bytes) {
    const auto end = Clock::now() + limit_;
    std::size_t sent = 0;
    while (fd_ >= 0 && sent < bytes.size()) {
        // The kernel may take only part of the text, so sent moves on by n and the rest is offered
        // again. MSG_NOSIGNAL turns a vanished peer into an error result instead of a SIGPIPE that
        // ends the process.
        const ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        pollfd p{fd_, POLLOUT, 0};
        if ((n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) || poll(&p, 1, Remaining(end)) != 1) {
            Close();
        }
    }
    return fd_ >= 0;
}

std::optional<WireAnswer> LoopbackConnection::Read() {
    const auto end = Clock::now() + limit_;
    // More bytes into pending_; false on a close, an error or the time limit.
    auto more = [&] {
        char buffer[4096];
        while (fd_ >= 0) {
            const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
            if (n > 0) {
                pending_.append(buffer, static_cast<std::size_t>(n));
                return true;
            }
            pollfd p{fd_, POLLIN, 0};
            // An orderly close gives n == 0 and leaves errno alone, so it is tested before errno
            // is looked at.
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK) || poll(&p, 1, Remaining(end)) != 1) {
                Close();
            }
        }
        return false;
    };
    std::size_t headEnd;
    while ((headEnd = pending_.find("\r\n\r\n")) == std::string::npos) {
        if (pending_.size() > 65536 || !more()) {
            Close();
            return std::nullopt;
        }
    }
    // The two extra characters keep the last header's line end, so the loop below finds a "\r\n"
    // after each header. Lower case lets names and "close" match in whatever case they were sent.
    const std::string head = Lower(pending_.substr(0, headEnd + 2));
    WireAnswer answer;
    if (head.rfind("http/1.1 ", 0) != 0 ||
        std::from_chars(head.data() + 9, head.data() + head.size(), answer.status).ec != std::errc()) {
        Close();
        return std::nullopt;
    }
    std::size_t length = 0;
    for (std::size_t at = head.find("\r\n"); at + 2 < head.size(); at = head.find("\r\n", at + 2)) {
        const std::string line = head.substr(at + 2, head.find("\r\n", at + 2) - at - 2);
        if (line.rfind("content-length:", 0) == 0) {
            // The name with its colon is 15 characters long. A header with no value gives npos,
            // which min turns into the end of the line, so nothing is parsed and length stays 0.
            const std::size_t digits = line.find_first_not_of(' ', 15);
            std::from_chars(line.data() + std::min(digits, line.size()), line.data() + line.size(), length);
        } else if (line.rfind("connection:", 0) == 0 && line.find("close") != std::string::npos) {
            answer.closes = true;
        }
    }
    while (pending_.size() < headEnd + 4 + length) {
        if (!more()) {
            return std::nullopt;
        }
    }
    answer.body = pending_.substr(headEnd + 4, length);
    pending_.erase(0, headEnd + 4 + length);
    if (answer.closes) {
        Close();
    }
    return answer;
}

std::optional<std::string> LoopbackConnection::ReadPiece() {
    if (fd_ < 0) {
        return std::nullopt;
    }
    if (!pending_.empty()) {
        return std::exchange(pending_, std::string());
    }
    pollfd p{fd_, POLLIN, 0};
    char buffer[65536];
    if (poll(&p, 1, static_cast<int>(limit_.count())) != 1) {
        return std::nullopt;
    }
    const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) {
        Close();
        return std::nullopt;
    }
    return std::string(buffer, static_cast<std::size_t>(n));
}

bool LoopbackConnection::PeerClosed(std::chrono::milliseconds wait) {
    if (fd_ < 0) {
        return true;
    }
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(wait.count())) != 1) {
        return false;
    }
    char byte;
    // Peeking leaves the byte in the socket, so a later Read still gets the answer whole.
    const ssize_t n = recv(fd_, &byte, 1, MSG_PEEK);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

void LoopbackConnection::Close() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
}

void LoopbackConnection::Reset() {
    if (fd_ >= 0) {
        // Lingering for zero seconds makes close drop unsent data and send a reset.
        const linger abrupt{1, 0};
        setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abrupt, sizeof abrupt);
    }
    Close();
}

// The form is inserted as it stands, in the body for POST and after "?" otherwise, so the caller
// must have encoded it already.
std::string LoopbackConnection::Request(const std::string& method, const std::string& path,
                                        const std::string& form, bool keepAlive) {
    const bool post = method == "POST";
    std::string text =
        method + " " + path + (post || form.empty() ? "" : "?" + form) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!keepAlive) {
        text += "Connection: close\r\n";
    }
    if (post) {
        text += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                std::to_string(form.size()) + "\r\n\r\n" + form;
    } else {
        text += "\r\n";
    }
    return text;
}

}  // namespace backend
