// cardrow-backend: serves the game's "gateway" action, or queues a delivery from the command line.
//   cardrow-backend [--config FILE] [--port N] [--listen ADDRESS] [--db FILE|postgresql://...] [--base PATH]
//   cardrow-backend deliver --id N --money M [--config FILE] [--db FILE|postgresql://...]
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

#include <nlohmann/json.hpp>

#include "CardrowLicence.h"
#include "server/Gateway.h"
#include "server/HttpServer.h"
#include "server/ServiceOptions.h"
#include "server/Storage.h"

namespace {

// On Linux the kernel cuts a listen backlog down to net.core.somaxconn, so raising this value
// alone may change nothing.
constexpr int kBacklog = 1024;

// Returns 2, which Deliver, Serve and Run hand straight on as the exit status, so a wrong command
// line can be told from a failure while running, which gives 1.
int Usage(const std::string& error) {
    std::fprintf(stderr, "cardrow-backend: %s\nTry 'cardrow-backend --help' for more information.\n",
                 error.c_str());
    return 2;
}

// The whole text must be one decimal number within least and most, both included. from_chars takes
// no leading space or "+", and no "-" for an unsigned T. "80x" stops before its end, and a number
// too large for T sets ec, so both give nullopt rather than a part or a wrapped value.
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

// Serve appends the script's name straight to the base, so the closing "/" is required: "/game/"
// gives "/game/gateway.php". A lone "/" passes, being both first and last character. Any ".." is
// refused, even inside a name such as "a..b".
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

// The value 0 to 15, or -1 for any other character, which Decoded tests for before it uses the
// digits.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// A form's text: "+" is a space, "%XX" a byte; a "%" without two hex digits stays as it is.
std::string Decoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            // The bound needs both digits inside the text: "%41" at its very end still decodes,
            // "%4" is copied as it stands.
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
                   HexDigit(text[i + 2]) >= 0) {
            // For "%2F" this is 2 * 16 + 15 = 47, the byte of "/". The result is raw bytes and
            // need not be valid UTF-8.
            out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            // Skips the two digits; the loop's own step passes the "%".
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The pairs of an encoded form; a part without "=" is a name with an empty value.
void AddForm(std::string_view form, backend::Gateway::Parameters& parameters) {
    while (!form.empty()) {
        const std::size_t end = std::min(form.find('&'), form.size());
        const std::string_view pair = form.substr(0, end);
        // The last pair has no "&" after it, so end + 1 would pass the end of the view, and
        // removing more than its size is undefined.
        form.remove_prefix(std::min(end + 1, form.size()));
        if (pair.empty()) {
            continue;
        }
        const std::size_t equals = pair.find('=');
        parameters.emplace_back(Decoded(pair.substr(0, equals)),
                                equals == std::string_view::npos ? "" : Decoded(pair.substr(equals + 1)));
    }
}

// The inner object goes in as a string of JSON, not as a nested object, so a client parses twice:
// {"data":"{\"error\":\"no such action\"}","result":0}.
backend::HttpResponse Refusal(int status, const std::string& error) {
    const nlohmann::json data = {{"error", error}};
    return {status, "application/json", nlohmann::json{{"result", 0}, {"data", data.dump()}}.dump()};
}

// Both numbers are checked before the storage is opened, so a mistyped command never reaches the
// database. Standard output gets nothing but the delivery's number; an unknown player is told on
// standard error with exit status 1. A negative amount is accepted, only zero is not.
int Deliver(const std::map<std::string, std::string>& options) {
    if (options.count("id") == 0 || options.count("money") == 0) {
        return Usage("deliver needs --id N and --money M");
    }
    const auto id = Number<int32_t>(options.at("id"), 1, std::numeric_limits<int32_t>::max());
    const auto money = Number<int32_t>(options.at("money"), std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max());
    if (!id) {
        return Usage("--id needs an integer from 1 to 2147483647, not '" + options.at("id") + "'");
    }
    if (!money || *money == 0) {
        return Usage("--money needs a non-zero 32-bit integer, not '" + options.at("money") + "'");
    }
    auto storage = backend::Storage::Open(options.at("db"));
    const std::optional<int64_t> number = storage->QueueDelivery(*id, *money);
    if (!number) {
        std::fprintf(stderr, "cardrow-backend: no player with id %d\n", *id);
        return 1;
    }
    std::printf("%lld\n", static_cast<long long>(*number));
    return 0;
}

// The order of the locals matters: the handler holds gateway and route by reference and gateway
// uses storage, so all three are declared before server and outlive it.
int Serve(const std::map<std::string, std::string>& options) {
    const auto port = Number<int>(options.at("port"), 0, 65535);
    if (!port) {
        return Usage("--port needs a number from 0 to 65535, not '" + options.at("port") + "'");
    }
    const std::string base = options.at("base");
    if (!ValidBase(base)) {
        return Usage("--base needs a path that starts and ends with '/', not '" + base + "'");
    }
    auto storage = backend::Storage::Open(options.at("db"));
    backend::Gateway gateway(*storage);

    std::size_t perAddress = 64;
    // This setting has no entry among the defaults, so it must be looked for first; at() would
    // throw when neither the file nor an option gave it.
    if (options.count("max-per-address") != 0) {
        const auto given = Number<std::size_t>(options.at("max-per-address"), 1, 100000);
        if (!given) {
            return Usage("--max-per-address needs a number from 1 to 100000, not '" +
                         options.at("max-per-address") + "'");
        }
        perAddress = *given;
    }
    backend::HttpLimits limits;
    limits.maxPerAddress = perAddress;
    // The path is matched whole, as text: a "." in it is a dot.
    const std::string route = base + "gateway.php";
    // Runs on the server's worker threads, so several calls may be in it at once; of what they
    // share, route is only read, and the parameters are local to each call.
    backend::HttpServer server(limits, [&gateway, &route](const backend::HttpRequest& request) {
        if (request.path != route) {
            return Refusal(404, "no such action");
        }
        if (request.method != "GET" && request.method != "POST") {
            return Refusal(405, "only GET and POST");
        }
        backend::Gateway::Parameters parameters;
        AddForm(request.query, parameters);
        const std::optional<std::string> type = request.Header("Content-Type");
        // Compares only the start, so a type followed by "; charset=utf-8" still counts as a form.
        // The body's pairs come after those of the query; a POST of another type has its body
        // ignored.
        if (request.method == "POST" && type && type->rfind("application/x-www-form-urlencoded", 0) == 0) {
            AddForm(request.body, parameters);
        }
        const backend::GatewayAnswer answer =
            gateway.Handle(parameters, request.Header(backend::Gateway::kSecretHeader));
        return backend::HttpResponse{answer.status, "application/json", answer.body};
    });

    // SIGINT and SIGTERM stop the server; every thread started after this keeps them blocked.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // sigwait needs the signals blocked, hence the mask before this thread starts. Stop may come
    // before Run, so a signal arriving while the socket is still being bound is not lost: Run then
    // returns.
    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.Stop();
    });

    const std::string address = options.at("listen");
    std::string error;
    const int bound = server.Listen(address, *port, kBacklog, error);
    int code = 0;
    if (bound < 0) {
        std::fprintf(stderr, "cardrow-backend: cannot listen on %s port %d: %s\n", address.c_str(), *port,
                     error.c_str());
        code = 1;
    } else {
        // Prints the port that was bound, not the one asked for, as they differ for port 0. The
        // flush matters when output goes to a pipe, where the line would otherwise sit in the
        // buffer while Run blocks.
        std::printf("cardrow-backend: listening on http://%s:%d%s\n", address.c_str(), bound, base.c_str());
        std::fflush(stdout);
        server.Run();
    }
    // A failed Listen also comes here with the stopper still in sigwait, and join would then never
    // return. After an ordinary stop the signal just stays pending, as this thread blocks it too.
    kill(getpid(), SIGTERM);  // wakes the stopper when the server ended on its own
    stopper.join();
    return code;
}

int Run(int argc, char** argv) {
    std::string error;
    const auto options =
        backend::ServiceOptions::Parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        return Usage(error);
    }
    if (options->help) {
        std::printf("%s", backend::ServiceUsage());
        return 0;
    }
    if (options->version) {
        std::printf("cardrow-backend %s\n\n%s", CARDROW_VERSION, kCardrowLicence);
        return 0;
    }
    return options->deliver ? Deliver(options->settings) : Serve(options->settings);
}

}  // namespace

int main(int argc, char** argv) {
    // Catching here also makes sure the stack is unwound, so that open storage is closed before
    // the program exits with 1.
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cardrow-backend: %s\n", e.what());
    }
    return 1;
}
