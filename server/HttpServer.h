#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace backend {

// One whole request as it was read.
struct HttpRequest {
    std::string method;
    // The target up to "?", and what follows it (without the "?"), both as sent.
    std::string path;
    std::string query;
    // In the order sent; names as sent.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // The first header of that name, whatever its case; absent when there is none.
    std::optional<std::string> Header(const std::string& name) const;
};

struct HttpResponse {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
};

// What one client may take of the server.
struct HttpLimits {
    // A request head longer than this, or of more lines, is answered 431 and its connection closed.
    std::size_t maxHeadBytes = 8 * 1024;
    std::size_t maxHeadLines = 64;
    // A longer body is answered 413 and its connection closed.
    std::size_t maxBodyBytes = 16 * 1024;
    // From a request's first byte (or the connection's opening) to its last; then 408 and closed.
    std::chrono::milliseconds requestDeadline{5000};
    // A kept-alive connection may wait this long for its next request; an answer must be taken by
    // the client within requestDeadline.
    std::chrono::milliseconds idleTimeout{5000};
    // Connections open at once from one client address, and in all; a connection over either is
    // answered 503 and closed at once.
    std::size_t maxPerAddress = 64;
    std::size_t maxConnections = 4096;
    // Threads that run the handler; they only ever see whole requests.
    std::size_t workers = 16;
};

// A small HTTP/1.1 server. One thread accepts and reads every connection without blocking, within
// the limits, until a request is whole; only then a worker runs the handler on it, so a slow or
// stuck client holds no worker. Each answer goes out in one write on a socket without Nagle's
// delay; connections are kept alive unless the client asks otherwise. Request bodies need a
// Content-Length; a request is not read before the answer to the one before it is written.
class HttpServer {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    HttpServer(HttpLimits limits, Handler handler);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds to the IPv4 address and port (0 picks a free one) and listens; the port, or -1 with
    // error set.
    int Listen(const std::string& address, int port, int backlog, std::string& error);
    // Serves until Stop; every connection is closed when it returns.
    void Run();
    // Makes Run return; callable from any thread, also before Run.
    void Stop();

    // The standard reason phrase of a status.
    static const char* Reason(int status);

private:
    struct Connection;
    using Clock = std::chrono::steady_clock;

    void Accept();
    void Readable(Connection& connection);
    // Reads a whole request out of the connection's buffer when it holds one; false when the
    // connection was closed.
    bool TakeRequest(Connection& connection);
    // Answers status and closes the connection.
    void Refuse(Connection& connection, int status);
    // Closes the connection's sending side, then the connection once the client has closed or
    // kLinger has passed.
    void Linger(Connection& connection);
    // After an answer is out: the next request, or the close the answer announced.
    void Answered(Connection& connection);
    void Close(int fd);
    void Watch(Connection& connection, bool readable, bool writable);
    void Sweep();
    void Finished();
    void Work();
    // Writes what the connection still has to send; false when it must be closed (it failed, or
    // the answer said so and is out).
    bool Flush(Connection& connection);

    HttpLimits limits_;
    Handler handler_;
    int listener_ = -1;
    int epoll_ = -1;
    int wake_ = -1;

    // Touched by the event thread only, except a busy connection, which its worker holds.
    std::map<int, std::unique_ptr<Connection>> connections_;
    std::map<std::string, std::size_t> perAddress_;

    std::mutex mutex_;
    std::condition_variable work_;
    std::deque<Connection*> queued_;
    // Connections whose worker is done with them.
    std::vector<Connection*> finished_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace backend
