#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <utility>

namespace backend {

// One answer as read off the wire.
struct WireAnswer {
    int status = 0;
    std::string body;
    bool closes = false;  // the server said "Connection: close"
};

// A plain blocking TCP connection to a port on 127.0.0.1, speaking just enough HTTP/1.1 to send a
// request and read one answer. Made for load and misbehaviour: it can stop anywhere, vanish, or
// reset the connection. Every wait is bounded by the connection's time limit.
class LoopbackConnection {
public:
    // source: the loopback address to connect from (any of 127.0.0.0/8), so that one machine can
    // stand for several client addresses.
    LoopbackConnection(int port, std::chrono::milliseconds limit, std::string source = "127.0.0.1");
    ~LoopbackConnection();
    LoopbackConnection(const LoopbackConnection&) = delete;
    LoopbackConnection& operator=(const LoopbackConnection&) = delete;

    // Connects when not connected; false when the connection is refused or takes too long.
    bool Open();
    bool IsOpen() const { return fd_ >= 0; }
    // Sends every byte; false (and closed) when the peer has gone.
    bool Send(const std::string& bytes);
    // Reads one whole answer (its body by Content-Length); empty on a time-out, a close or garbage.
    std::optional<WireAnswer> Read();
    // What one read brings once bytes have arrived; empty on a time-out, a close or an error.
    std::optional<std::string> ReadPiece();
    // True when the peer has closed its side (or reset it); waits at most the given time for that.
    bool PeerClosed(std::chrono::milliseconds wait);
    void Close();
    // Closes with a reset instead of an orderly close.
    void Reset();

    // A request line, headers and body for the form; keepAlive false adds "Connection: close".
    static std::string Request(const std::string& method, const std::string& path, const std::string& form,
                               bool keepAlive);

private:
    int port_;
    std::chrono::milliseconds limit_;
    std::string source_;
    int fd_ = -1;
    std::string pending_;  // bytes read past the last answer
};

}  // namespace backend
