#pragma once

#include <httplib.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/LoopbackSocket.h"

namespace testing_support {

// A real HTTP server on a free loopback port, run on its own thread for the life of the object.
// Every request is recorded, then answered by the handler.
class LocalHttpServer {
public:
    struct Seen {
        std::string method;
        std::string target;  // path and query exactly as sent
        std::string body;
        std::string contentType;
        std::string expect;
        httplib::Headers headers;
    };
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    explicit LocalHttpServer(Handler handler) : handler_(std::move(handler)) {
        auto serve = [this](const httplib::Request& request, httplib::Response& response) {
            {
                std::lock_guard lock(mutex_);
                seen_.push_back({request.method, request.target, request.body,
                                 request.get_header_value("Content-Type"), request.get_header_value("Expect"),
                                 request.headers});
            }
            handler_(request, response);
        };
        // One request a connection, so stopping never waits for an idle kept-alive connection.
        server_.set_keep_alive_max_count(1);
        server_.Get(".*", serve);
        server_.Post(".*", serve);
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) {
            throw std::runtime_error("no loopback port for the test server");
        }
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~LocalHttpServer() {
        server_.stop();
        thread_.join();
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:PORT/"
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    std::vector<Seen> seen() const {
        std::lock_guard lock(mutex_);
        return seen_;
    }

private:
    Handler handler_;
    httplib::Server server_;
    int port_ = -1;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<Seen> seen_;
};

// A loopback port that refuses connections: bound for the life of the object, never listening.
class RefusingPort {
public:
    int port() const { return socket_.port(); }
    std::string base() const { return socket_.base(); }

private:
    LoopbackSocket socket_{LoopbackSocket::Mode::Bound};
};

}  // namespace testing_support
