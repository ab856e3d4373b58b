// cardrow-loadgen: measures a running cardrow-backend on loopback with the load of LoadRun.
//   cardrow-loadgen --port N[,N...] [--base PATH] [--clients C] [--requests R] [--seconds S]
//                   [--slow K] [--flood F]
#include <charconv>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "server/load/LoadRun.h"

namespace {

constexpr const char* kUsage =
    "usage: cardrow-loadgen --port N[,N...] [--base PATH] [--clients C] [--requests R] [--seconds S]\n"
    "                       [--slow K] [--flood F]\n"
    "  --port N,...   the port on 127.0.0.1 of each copy of the service; clients take them in turn\n"
    "  --base PATH    path before gateway.php (default /)\n"
    "  --clients C    concurrent clients, half of them on kept-alive connections (default 16)\n"
    "  --requests R   requests in all (default 20000)\n"
    "  --seconds S    time limit of the run (default 300)\n"
    "  --slow K       meanwhile K connections that send a header line a second, never finishing\n"
    "  --flood F      meanwhile F connections that send 8 KB header lines without end\n";

bool Positive(const std::string& text, int& value);

// Ports separated by commas.
bool Ports(const std::string& text, std::vector<int>& ports) {
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(',', start), text.size());
        int port = 0;
        if (!Positive(text.substr(start, end - start), port) || port > 65535) {
            return false;
        }
        ports.push_back(port);
        start = end + 1;
    }
    return !ports.empty();
}

bool NonNegative(const std::string& text, int& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size() && value >= 0;
}

// Fills value and tells whether the whole text was a number above zero. The value may be written
// even on false: "12x" leaves 12 behind, so callers must go by the result.
bool Positive(const std::string& text, int& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size() && value > 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> options = {{"--base", "/"},         {"--clients", "16"},
                                                  {"--requests", "20000"}, {"--seconds", "300"},
                                                  {"--slow", "0"},         {"--flood", "0"}};
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); i += 2) {
        if (options.count(args[i]) == 0 && args[i] != "--port") {
            std::fprintf(stderr, "cardrow-loadgen: unknown option '%s'\n%s", args[i].c_str(), kUsage);
            return 2;
        }
        if (i + 1 >= args.size()) {
            std::fprintf(stderr, "cardrow-loadgen: option '%s' needs a value\n%s", args[i].c_str(), kUsage);
            return 2;
        }
        options[args[i]] = args[i + 1];
    }
    backend::LoadSettings settings;
    int seconds = 0;
    if (options.count("--port") == 0 || !Ports(options["--port"], settings.ports) ||
        !NonNegative(options["--slow"], settings.slowClients) ||
        !NonNegative(options["--flood"], settings.floods) ||
        !Positive(options["--clients"], settings.clients) ||
        !Positive(options["--requests"], settings.requests) || !Positive(options["--seconds"], seconds)) {
        std::fprintf(stderr,
                     "cardrow-loadgen: --port, --clients, --requests and --seconds need positive numbers\n%s",
                     kUsage);
        return 2;
    }
    settings.port = settings.ports.front();
    settings.path = options["--base"] + "gateway.php";
    settings.limit = std::chrono::seconds(seconds);

    const backend::LoadFigures figures = backend::LoadRun::Run(settings);
    std::printf(
        "requests %lld errors %lld registered %lld clients %d median %.2f ms p99 %.2f ms max %.2f ms"
        " rate %.0f/s\n",
        static_cast<long long>(figures.requests), static_cast<long long>(figures.errors),
        static_cast<long long>(figures.registered), settings.clients, figures.Percentile(50),
        figures.Percentile(99), figures.Percentile(100),
        figures.seconds > 0 ? static_cast<double>(figures.requests) / figures.seconds : 0.0);
    for (const auto& fault : figures.faults) {
        std::printf("  %s\n", fault.c_str());
    }
    return figures.errors == 0 && figures.requests == settings.requests ? 0 : 1;
}
