/*
 * Serves HTTP/1.0 and 1.1 over IPv4 with one thread that runs the event loop and a pool of workers
 * that run the handler. Run accepts, reads and parses; TakeRequest queues a complete request, Work
 * answers it and hands the connection back through finished_ and the eventfd, and Finished carries
 * on from there. A connection marked busy belongs to its worker and is neither watched nor swept,
 * so only the two queues and the stop flag need the mutex. Listen must succeed before Run, and Run
 * returns after Stop.
 */
#include "server/HttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <exception>

namespace backend {

namespace {

constexpr std::size_t kReadChunk = 16 * 1024;
// A refused connection is closed this long after its answer, or when the client closes first:
// closing with bytes unread would reset the connection and could take the answer with it.
constexpr std::chrono::milliseconds kLinger{1000};
constexpr std::chrono::milliseconds kSweepEvery{50};
// A refused client that goes on sending past this much is cut off at once.
constexpr std::size_t kMaxDrained = 64 * 1024;

// The sizes are compared first because std::equal reads as many characters of b as a has; the
// casts keep tolower from getting a negative char.
bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool Token(std::string_view text) {
    static const std::string_view kSeparators = "()<>@,;:\\\"/[]?={} \t";
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte > 0x20 && byte < 0x7F && kSeparators.find(c) == std::string_view::npos;
    });
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

std::string Answer(int status, const HttpResponse& response, bool keepAlive) {
    std::string bytes = "HTTP/1.1 " + std::to_string(status) + " " + HttpServer::Reason(status) +
                        "\r\nContent-Type: " + response.contentType +
                        "\r\nContent-Length: " + std::to_string(response.body.size()) +
                        (keepAlive ? "\r\nConnection: keep-alive\r\n\r\n" : "\r\nConnection: close\r\n\r\n");
    bytes += response.body;
    return bytes;
}

}  // namespace

std::optional<std::string> HttpRequest::Header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (SameText(key, name)) {
            return value;
        }
    }
    return std::nullopt;
}

// One client's state, used by the event loop and, while busy is set, by one worker, which fills in
// out, written, writeFailed and closeAfter. Finished clears busy once the worker has handed the
// pointer back.
struct HttpServer::Connection {
    int fd = -1;
    std::string address;
    // Bytes received and not yet taken; what follows a complete request stays here for the next
    // one.
    std::string in;
    // The answer being written, and how much of it is out.
    std::string out;
    std::size_t written = 0;
    bool writeFailed = false;
    bool closeAfter = false;
    bool busy = false;
    // No byte of the next request has arrived; Sweep closes such a connection without a 408.
    bool idle = true;
    // The sending side is shut; what still arrives is counted in drained and thrown away.
    bool draining = false;
    std::size_t drained = 0;
    bool watched = false;
    // When Sweep steps in. What it limits depends on the state: the arrival of a request, the idle
    // wait, the sending of an answer or the linger.
    Clock::time_point deadline;
    // Of the request being read: its head parsed, the lengths of head and body.
    bool headRead = false;
    std::size_t headLength = 0;
    std::size_t bodyLength = 0;
    bool keepAlive = true;
    HttpRequest request;
};

const char* HttpServer::Reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 400:
            return "Bad Request";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 413:
            return "Payload Too Large";
        case 431:
            return "Request Header Fields Too Large";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 503:
            return "Service Unavailable";
        case 505:
            return "HTTP Version Not Supported";
        default:
            return "Unknown";
    }
}

HttpServer::HttpServer(HttpLimits limits, Handler handler) : limits_(limits), handler_(std::move(handler)) {
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

// Run must have returned by now, as it is what joins the workers that use these members.
HttpServer::~HttpServer() {
    for (const auto& [fd, connection] : connections_) {
        close(fd);
    }
    if (listener_ >= 0) {
        close(listener_);
    }
    close(wake_);
    close(epoll_);
}

int HttpServer::Listen(const std::string& address, int port, int backlog, std::string& error) {
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET, address.c_str(), &where.sin_addr) != 1) {
        error = "not an IPv4 address: " + address;
        return -1;
    }
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int yes = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0 ||
        listen(listener_, backlog) != 0) {
        error = std::strerror(errno);
        return -1;
    }
    socklen_t size = sizeof where;
    // With port 0 the system picks one, so the bound port is read back and returned.
    getsockname(listener_, reinterpret_cast<sockaddr*>(&where), &size);
    return ntohs(where.sin_port);
}

void HttpServer::Stop() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so that no worker can miss it between testing its condition and
        // going to sleep.
        stopping_ = true;
    }
    const uint64_t one = 1;
    [[maybe_unused]] const auto written = write(wake_, &one, sizeof one);
}

void HttpServer::Run() {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = listener_;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, listener_, &event);
    event.data.fd = wake_;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &event);
    for (std::size_t i = 0; i < limits_.workers; ++i) {
        workers_.emplace_back([this] { Work(); });
    }
    auto swept = Clock::now();
    epoll_event events[256];
    for (;;) {
        const int count = epoll_wait(epoll_, events, 256, static_cast<int>(kSweepEvery.count()));
        for (int i = 0; i < count; ++i) {
            const int fd = events[i].data.fd;
            if (fd == listener_) {
                Accept();
                continue;
            }
            if (fd == wake_) {
                uint64_t value = 0;
                [[maybe_unused]] const auto read = ::read(wake_, &value, sizeof value);
                // One read empties the eventfd's counter, however many workers have written to it,
                // so Finished has to take the whole list.
                Finished();
                continue;
            }
            const auto found = connections_.find(fd);
            if (found == connections_.end() || found->second->busy) {
                continue;
            }
            Connection& connection = *found->second;
            // Unsent bytes mean the connection was being watched for writability; otherwise there
            // is something to read, or an end or error that recv will report.
            if (connection.written < connection.out.size()) {
                if (!Flush(connection)) {
                    Close(fd);
                } else if (connection.written == connection.out.size()) {
                    Answered(connection);
                }
                continue;
            }
            Readable(connection);
        }
        {
            std::lock_guard lock(mutex_);
            if (stopping_) {
                break;
            }
        }
        if (Clock::now() - swept >= kSweepEvery) {
            Sweep();
            swept = Clock::now();
        }
    }
    // Requests still queued are dropped. The workers must be joined before the connections go,
    // since one may still be answering through its pointer.
    work_.notify_all();
    for (auto& worker : workers_) {
        worker.join();
    }
    workers_.clear();
    while (!connections_.empty()) {
        Close(connections_.begin()->first);
    }
}

// Takes connections until accept4 returns none. One over the total or over its address's limit
// gets a 503 and is closed at once, without entering the map.
void HttpServer::Accept() {
    for (;;) {
        sockaddr_in peer{};
        socklen_t size = sizeof peer;
        const int fd =
            accept4(listener_, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            return;
        }
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
        const std::string address = text;
        if (connections_.size() >= limits_.maxConnections || perAddress_[address] >= limits_.maxPerAddress) {
            const std::string busy = Answer(503, {503, "text/plain", "too many connections\n"}, false);
            [[maybe_unused]] const auto sent = send(fd, busy.data(), busy.size(), MSG_NOSIGNAL);
            close(fd);
            continue;
        }
        const int yes = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        auto connection = std::make_unique<Connection>();
        connection->fd = fd;
        connection->address = address;
        // A new connection counts as idle but gets the request deadline for its first byte, not
        // the idle timeout.
        connection->deadline = Clock::now() + limits_.requestDeadline;
        ++perAddress_[address];
        Watch(*connection, true, false);
        connections_.emplace(fd, std::move(connection));
    }
}

// Makes one recv per event; epoll is level-triggered here, so bytes that did not fit the buffer
// raise the event again. A result of 0 means the client closed its side. After Close the
// connection is freed and must not be touched.
void HttpServer::Readable(Connection& connection) {
    char buffer[kReadChunk];
    const ssize_t got = recv(connection.fd, buffer, sizeof buffer, 0);
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        Close(connection.fd);
        return;
    }
    if (got < 0) {
        return;
    }
    if (connection.draining) {
        connection.drained += static_cast<std::size_t>(got);
        if (connection.drained > kMaxDrained) {
            Close(connection.fd);
        }
        return;
    }
    if (connection.idle) {
        connection.idle = false;
        // Started at the first byte and not moved by later ones, so a request sent in small pieces
        // must still be complete by then.
        connection.deadline = Clock::now() + limits_.requestDeadline;
    }
    connection.in.append(buffer, static_cast<std::size_t>(got));
    TakeRequest(connection);
}

// Parses the head once, then waits for the body, over as many calls as the bytes need. True means
// the request is queued or waits for more bytes, false that it was refused and the connection is
// lingering.
bool HttpServer::TakeRequest(Connection& connection) {
    std::string& in = connection.in;
    if (!connection.headRead) {
        const std::size_t end = in.find("\r\n\r\n");
        // Until the blank line arrives, everything received counts as head, so an endless head is
        // refused while it grows.
        const std::size_t head = end == std::string::npos ? in.size() : end + 4;
        const auto lines = static_cast<std::size_t>(
            std::count(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(head), '\n'));
        // The 2 stands for the request line and the blank line: with a limit of 50, 50 headers
        // make 52 line feeds and pass, while 51 make 53 and get 431.
        if (head > limits_.maxHeadBytes || lines > limits_.maxHeadLines + 2) {
            Refuse(connection, 431);
            return false;
        }
        if (end == std::string::npos) {
            return true;
        }
        HttpRequest request;
        // Keeps the line break of the last header but not the blank line, so each search for a
        // line break below succeeds and rest ends up empty.
        std::string_view rest(in.data(), end + 2);
        const std::size_t lineEnd = rest.find("\r\n");
        const std::string_view line = rest.substr(0, lineEnd);
        rest.remove_prefix(lineEnd + 2);
        const std::size_t space = line.find(' ');
        const std::size_t second = line.find(' ', space + 1);
        if (space == std::string_view::npos || second == std::string_view::npos ||
            line.find(' ', second + 1) != std::string_view::npos) {
            Refuse(connection, 400);
            return false;
        }
        request.method = std::string(line.substr(0, space));
        // For "GET /a?b=1 HTTP/1.1", space is 3 and second is 10, so the target is the 6
        // characters "/a?b=1", later split into path "/a" and query "b=1".
        const std::string_view target = line.substr(space + 1, second - space - 1);
        const std::string_view version = line.substr(second + 1);
        if (!Token(request.method) || target.empty() || target.front() != '/' ||
            std::any_of(target.begin(), target.end(), [](char c) {
                return static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) == 0x7F;
            })) {
            Refuse(connection, 400);
            return false;
        }
        if (version != "HTTP/1.1" && version != "HTTP/1.0") {
            Refuse(connection, 505);
            return false;
        }
        const std::size_t question = target.find('?');
        request.path = std::string(target.substr(0, question));
        request.query = question == std::string_view::npos ? "" : std::string(target.substr(question + 1));
        while (!rest.empty()) {
            const std::size_t at = rest.find("\r\n");
            const std::string_view header = rest.substr(0, at);
            rest.remove_prefix(at + 2);
            const std::size_t colon = header.find(':');
            // A blank is no token character, so "Name : x" and a folded line that starts with a
            // blank are refused.
            if (colon == std::string_view::npos || !Token(header.substr(0, colon))) {
                Refuse(connection, 400);
                return false;
            }
            request.headers.emplace_back(header.substr(0, colon), Trimmed(header.substr(colon + 1)));
        }
        std::size_t bodyLength = 0;
        std::optional<std::string> length;
        for (const auto& [name, value] : request.headers) {
            if (SameText(name, "Transfer-Encoding")) {
                // Content-Length is the one way a body's end is found here, so a body framed
                // otherwise is refused rather than misread as the next request.
                Refuse(connection, 501);
                return false;
            }
            if (SameText(name, "Content-Length")) {
                const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), bodyLength);
                // A repeated length is accepted if its text is the same; "5" and "05" differ and
                // get 400.
                if (value.empty() || ec != std::errc() || ptr != value.data() + value.size() ||
                    (length && *length != value)) {
                    Refuse(connection, 400);
                    return false;
                }
                length = value;
            }
        }
        if (bodyLength > limits_.maxBodyBytes) {
            Refuse(connection, 413);
            return false;
        }
        const std::optional<std::string> said = request.Header("Connection");
        const auto saidHas = [&](std::string_view word) {
            if (!said) {
                return false;
            }
            std::string lower(*said);
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            return lower.find(word) != std::string::npos;
        };
        // HTTP/1.1 stays open unless told to close; HTTP/1.0 closes unless asked to stay open.
        connection.keepAlive = version == "HTTP/1.1" ? !saidHas("close") : saidHas("keep-alive");
        connection.headRead = true;
        connection.headLength = end + 4;
        connection.bodyLength = bodyLength;
        connection.request = std::move(request);
        const std::optional<std::string> expect = connection.request.Header("Expect");
        // Such a client may hold its body back until told to go on; when the body is already here,
        // the interim answer is left out.
        if (expect && SameText(*expect, "100-continue") && in.size() < end + 4 + bodyLength) {
            static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
            [[maybe_unused]] const auto sent =
                send(connection.fd, kContinue.data(), kContinue.size(), MSG_NOSIGNAL);
        }
    }
    const std::size_t whole = connection.headLength + connection.bodyLength;
    if (in.size() < whole) {
        return true;
    }
    connection.request.body = in.substr(connection.headLength, connection.bodyLength);
    in.erase(0, whole);
    connection.headRead = false;
    // From here the worker owns the connection: it must be marked and out of epoll before it is
    // queued, as a worker may start on it at once.
    connection.busy = true;
    Watch(connection, false, false);
    {
        std::lock_guard lock(mutex_);
        queued_.push_back(&connection);
    }
    work_.notify_one();
    return true;
}

// Called only while no other answer is being written, so the bytes can go straight to the socket
// without passing through out.
void HttpServer::Refuse(Connection& connection, int status) {
    const std::string bytes =
        Answer(status, {status, "text/plain", std::string(Reason(status)) + "\n"}, false);
    [[maybe_unused]] const auto sent = send(connection.fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    Linger(connection);
}

void HttpServer::Linger(Connection& connection) {
    shutdown(connection.fd, SHUT_WR);
    connection.in.clear();
    connection.in.shrink_to_fit();
    connection.draining = true;
    connection.deadline = Clock::now() + kLinger;
    Watch(connection, true, false);
}

// Takes the descriptor by value, because erasing the map entry at the end frees the connection
// that holds it.
void HttpServer::Close(int fd) {
    const auto found = connections_.find(fd);
    if (found == connections_.end()) {
        return;
    }
    if (found->second->watched) {
        epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
    }
    const auto counted = perAddress_.find(found->second->address);
    if (counted != perAddress_.end() && --counted->second == 0) {
        perAddress_.erase(counted);
    }
    close(fd);
    connections_.erase(found);
}

// With both flags false the descriptor leaves epoll altogether: epoll reports errors and hang-ups
// even for an empty event mask, which would keep waking the loop while a worker is busy.
void HttpServer::Watch(Connection& connection, bool readable, bool writable) {
    if (!readable && !writable) {
        if (connection.watched) {
            epoll_ctl(epoll_, EPOLL_CTL_DEL, connection.fd, nullptr);
            connection.watched = false;
        }
        return;
    }
    epoll_event event{};
    event.events = (readable ? EPOLLIN : 0u) | (writable ? EPOLLOUT : 0u);
    event.data.fd = connection.fd;
    epoll_ctl(epoll_, connection.watched ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, connection.fd, &event);
    connection.watched = true;
}

void HttpServer::Sweep() {
    const auto now = Clock::now();
    // Collected first, because Close erases from the map being walked.
    std::vector<int> late;
    for (const auto& [fd, connection] : connections_) {
        if (!connection->busy && connection->deadline <= now) {
            late.push_back(fd);
        }
    }
    for (int fd : late) {
        Connection& connection = *connections_.at(fd);
        // Only a request that has begun but not arrived whole is answered with 408; a lingering,
        // idle or half-answered connection is just closed.
        if (connection.draining || connection.idle || connection.written < connection.out.size()) {
            Close(fd);
        } else {
            Refuse(connection, 408);
        }
    }
}

void HttpServer::Finished() {
    std::vector<Connection*> done;
    {
        std::lock_guard lock(mutex_);
        done.swap(finished_);
    }
    for (Connection* connection : done) {
        connection->busy = false;
        const int fd = connection->fd;
        if (connection->writeFailed) {
            Close(fd);
        } else if (connection->written < connection->out.size()) {
            // The worker's try filled the socket's buffer; the event loop sends the rest as the
            // socket becomes writable, all within this one deadline.
            connection->deadline = Clock::now() + limits_.requestDeadline;
            Watch(*connection, false, true);
        } else {
            Answered(*connection);
        }
    }
}

void HttpServer::Answered(Connection& connection) {
    connection.out.clear();
    connection.written = 0;
    if (connection.closeAfter) {
        Linger(connection);
        return;
    }
    connection.idle = connection.in.empty();
    connection.deadline = Clock::now() + (connection.idle ? limits_.idleTimeout : limits_.requestDeadline);
    Watch(connection, true, false);
    // Bytes left over belong to a further request and may already hold all of it; no new event
    // need come for them, so they are parsed now.
    if (!connection.in.empty()) {
        TakeRequest(connection);
    }
}

// False means the connection is broken; true means that all is sent or the socket's buffer is
// full, which callers tell apart by written. A worker makes the first try and the event loop the
// later ones, never both at a time.
bool HttpServer::Flush(Connection& connection) {
    while (connection.written < connection.out.size()) {
        const ssize_t sent = send(connection.fd, connection.out.data() + connection.written,
                                  connection.out.size() - connection.written, MSG_NOSIGNAL);
        if (sent > 0) {
            connection.written += static_cast<std::size_t>(sent);
        } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return true;
        } else if (sent < 0 && errno == EINTR) {
            continue;
        } else {
            return false;
        }
    }
    return true;
}

void HttpServer::Work() {
    for (;;) {
        Connection* connection = nullptr;
        {
            std::unique_lock lock(mutex_);
            work_.wait(lock, [&] { return stopping_ || !queued_.empty(); });
            if (stopping_) {
                return;
            }
            connection = queued_.front();
            queued_.pop_front();
        }
        HttpResponse response;
        try {
            response = handler_(connection->request);
        } catch (const std::exception&) {
            response = {500, "text/plain", "internal error\n"};
        }
        connection->closeAfter = !connection->keepAlive;
        connection->out = Answer(response.status, response, connection->keepAlive);
        connection->written = 0;
        connection->writeFailed = !Flush(*connection);
        {
            std::lock_guard lock(mutex_);
            // The pointer must be in the list before the wake-up, or the loop could read the
            // eventfd and find nothing. After this the worker must not touch the connection.
            finished_.push_back(connection);
        }
        const uint64_t one = 1;
        [[maybe_unused]] const auto written = write(wake_, &one, sizeof one);
    }
}

}  // namespace backend
