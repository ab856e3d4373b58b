// cardrow-backend: serves the game's "gateway" action, or queues a delivery from the command line.
//   cardrow-backend [--port N] [--listen ADDRESS] [--db FILE|postgresql://...] [--base PATH]
//   cardrow-backend deliver --id N --money M [--db FILE|postgresql://...]
#include <httplib.h>
#include <signal.h>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/Gateway.h"
#include "server/Storage.h"

namespace {

// httplib hands each accepted connection to one pool thread, so this is also how many connections
// are served at once.
constexpr std::size_t kWorkers = 64;
// The kernel silently caps the value at its own limit (net.core.somaxconn on Linux), so raising it
// here alone may change nothing.
constexpr int kBacklog = 1024;

constexpr const char* kUsage =
    "usage: cardrow-backend [--port N] [--listen ADDRESS] [--db FILE|postgresql://...] [--base PATH]\n"
    "       cardrow-backend deliver --id N --money M [--db FILE|postgresql://...]\n"
    "  --port N        port to listen on (default 8080; 0 picks a free one)\n"
    "  --listen ADDR   address to listen on (default 127.0.0.1)\n"
    "  --db DB         SQLite file (default cardrow-backend.sqlite) or a PostgreSQL address\n"
    "  --base PATH     path before gateway.php (default /)\n"
    "  deliver         queue money M for the player with id N and print the delivery's number\n";

// Returns the exit code of a wrong command line, so that callers can pass it straight on; failures
// at run time give 1 instead.
int Usage(const std::string& error) {
    std::fprintf(stderr, "cardrow-backend: %s\n%s", error.c_str(), kUsage);
    return 2;
}

// Accepts the text only when all of it is a decimal number from least to most. from_chars skips no
// spaces and takes no leading plus, and comparing end refuses a tail: "80x" parses as 80 but stops
// before the x. A number too big for T comes back as an error in ec, not wrapped.
template <typename T>
std::optional<T> Number(const std::string& text, T least, T most) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < least ||
        value > most) {
        return std::nullopt;
    }
    return value;
}

// The base becomes part of the route pattern, where httplib gives characters such as '(' and '*' a
// meaning of their own, so just plain path characters pass. Emptiness is tested first because
// front and back need at least one character.
bool ValidBase(const std::string& base) {
    if (base.empty() || base.front() != '/' || base.back() != '/' || base.size() > 200) {
        return false;
    }
    for (char c : base) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '/' || c == '-' || c == '_' || c == '.';
        if (!plain) {
            return false;
        }
    }
    return base.find("..") == std::string::npos;
}

int Deliver(const std::map<std::string, std::string>& options) {
    // These two options have no default, and at() below would throw for a missing key.
    if (options.count("--id") == 0 || options.count("--money") == 0) {
        return Usage("deliver needs --id N and --money M");
    }
    const auto id = Number<int32_t>(options.at("--id"), 1, std::numeric_limits<int32_t>::max());
    const auto money = Number<int32_t>(options.at("--money"), std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max());
    if (!id) {
        return Usage("--id needs an integer from 1 to 2147483647, not '" + options.at("--id") + "'");
    }
    if (!money || *money == 0) {
        return Usage("--money needs a non-zero 32-bit integer, not '" + options.at("--money") + "'");
    }
    // Opened after the options are checked, because opening an SQLite path creates the file when
    // it is missing.
    auto storage = backend::Storage::Open(options.at("--db"));
    const std::optional<int64_t> number = storage->QueueDelivery(*id, *money);
    if (!number) {
        std::fprintf(stderr, "cardrow-backend: no player with id %d\n", *id);
        return 1;
    }
    // The number stands alone on standard output so that a script can read it; errors go to
    // stderr.
    std::printf("%lld\n", static_cast<long long>(*number));
    return 0;
}

int Serve(const std::map<std::string, std::string>& options) {
    const auto port = Number<int>(options.at("--port"), 0, 65535);
    if (!port) {
        return Usage("--port needs a number from 0 to 65535, not '" + options.at("--port") + "'");
    }
    const std::string base = options.at("--base");
    if (!ValidBase(base)) {
        return Usage("--base needs a path that starts and ends with '/', not '" + base + "'");
    }
    // The order of these objects matters: the handler refers to the gateway and the gateway is
    // built on the storage, so the server must be destroyed first and the storage last.
    auto storage = backend::Storage::Open(options.at("--db"));
    backend::Gateway gateway(*storage);

    httplib::Server server;
    // A connection holds a worker while its request is read: enough workers that clients stuck in
    // their requests (slow or gone) leave others served until the read time-out drops them.
    server.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    server.set_payload_max_length(16 * 1024);
    server.set_read_timeout(10);
    server.set_write_timeout(10);
    // An idle kept-alive connection occupies its worker too; this gives the worker back after 5
    // seconds.
    server.set_keep_alive_timeout(5);
    auto handle = [&gateway](const httplib::Request& request, httplib::Response& response) {
        const backend::Gateway::Parameters parameters(request.params.begin(), request.params.end());
        const backend::GatewayAnswer answer = gateway.Handle(parameters);
        response.status = answer.status;
        response.set_content(answer.body, "application/json");
    };
    server.Get(base + "gateway.php", handle);
    server.Post(base + "gateway.php", handle);

    // SIGINT and SIGTERM stop the server; every thread started after this keeps them blocked.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Unblocked, a signal would take its default action and end the process before sigwait could
    // receive it.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // From here to the join, failures set a code instead of returning: destroying a std::thread
    // that is still joinable terminates the process.
    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.stop();
    });

    // The library listens with a backlog of 5: a burst of new connections overflows it and the
    // kernel drops their handshakes, which clients retry only a second later. The listening socket
    // is the first the options are applied to; listening on it again raises the backlog.
    std::atomic<int> listening{-1};
    server.set_socket_options([&listening](int socket) {
        httplib::default_socket_options(socket);
        int none = -1;
        // The exchange succeeds just while the value is -1, so later sockets do not replace the
        // first.
        listening.compare_exchange_strong(none, socket);
    });
    const std::string address = options.at("--listen");
    // For port 0 the system's choice is returned by the call itself; bind_to_port reports mere
    // success, so the requested port is filled in. Failure is -1 either way.
    int bound =
        *port == 0 ? server.bind_to_any_port(address) : (server.bind_to_port(address, *port) ? *port : -1);
    if (bound >= 0 && listen(listening, kBacklog) != 0) {
        std::fprintf(stderr, "cardrow-backend: cannot raise the listen backlog: %s\n", std::strerror(errno));
        bound = -1;
    }
    int code = 0;
    if (bound < 0) {
        std::fprintf(stderr, "cardrow-backend: cannot listen on %s port %d\n", address.c_str(), *port);
        code = 1;
    } else {
        // With port 0 this line is how a caller learns the port. The flush matters when the output
        // is a pipe or a file, where the line would otherwise wait in the buffer while the server
        // runs.
        std::printf("cardrow-backend: listening on http://%s:%d%s\n", address.c_str(), bound, base.c_str());
        std::fflush(stdout);
        if (!server.listen_after_bind()) {
            code = 1;
        }
    }
    // If a signal already ended the server, this one stays blocked and pending, and the exit code
    // still stands.
    kill(getpid(), SIGTERM);  // wakes the stopper when the server ended on its own
    stopper.join();
    return code;
}

int Run(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // The word counts in first place alone: in "--db x deliver" it is read as an option and
    // refused as unknown.
    const bool deliver = !args.empty() && args[0] == "deliver";
    if (deliver) {
        args.erase(args.begin());
    }
    std::map<std::string, std::string> options = {
        {"--db", "cardrow-backend.sqlite"}, {"--port", "8080"}, {"--listen", "127.0.0.1"}, {"--base", "/"}};
    const std::vector<std::string> known =
        deliver ? std::vector<std::string>{"--db", "--id", "--money"}
                : std::vector<std::string>{"--db", "--port", "--listen", "--base"};
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            std::printf("%s", kUsage);
            return 0;
        }
        if (std::find(known.begin(), known.end(), args[i]) == known.end()) {
            return Usage("unknown option '" + args[i] + "'");
        }
        if (i + 1 >= args.size()) {
            return Usage("option '" + args[i] + "' needs a value");
        }
        // The next word is the value whatever it looks like, so "--db --help" names a database
        // "--help". A repeated option keeps its last value.
        options[args[i]] = args[i + 1];
        ++i;
    }
    return deliver ? Deliver(options) : Serve(options);
}

}  // namespace

int main(int argc, char** argv) {
    // A StorageError from opening or using the database ends up here and becomes one line on
    // stderr and exit code 1.
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cardrow-backend: %s\n", e.what());
    }
    return 1;
}
