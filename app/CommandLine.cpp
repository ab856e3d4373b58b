#include "app/CommandLine.h"

#include <charconv>
#include <set>

namespace cardrow {

namespace {

// Options the game will offer once their features exist; refused until then.
const std::set<std::string> kNotYetAvailable = {"--autoplay",   "--matches", "--lang",
                                                "--screenshot", "--at",      "--size"};

template <typename T>
bool ParseNumber(const std::string& text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

const char* Usage() {
    return "usage: cardrow [--headless] [--seconds S | --frames N] [--fps N] [--seed S] [--data-dir DIR]\n"
           "  --headless     run without a window on a fixed-step virtual clock\n"
           "  --seconds S    stop after S seconds of game time\n"
           "  --frames N     stop after N frames\n"
           "  --fps N        frames a second of the headless clock (default 60)\n"
           "  --seed S       seed of the random generator\n"
           "  --data-dir DIR folder for the player's data instead of ~/.local/share/cardrow\n";
}

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
    CommandLine cl;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = "option '" + arg + "' needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (arg == "--headless") {
            cl.headless = true;
        } else if (arg == "--help" || arg == "-h") {
            cl.help = true;
        } else if (arg == "--seconds") {
            double s = 0;
            if (!value(v)) {
                return std::nullopt;
            }
            if (!ParseNumber(v, s) || s < 0) {
                error = "option '--seconds' needs a number of seconds, not '" + v + "'";
                return std::nullopt;
            }
            cl.seconds = s;
        } else if (arg == "--frames" || arg == "--fps") {
            int n = 0;
            if (!value(v)) {
                return std::nullopt;
            }
            if (!ParseNumber(v, n) || n < (arg == "--fps" ? 1 : 0)) {
                error = "option '" + arg + "' needs a whole number, not '" + v + "'";
                return std::nullopt;
            }
            if (arg == "--frames") {
                cl.frames = n;
            } else {
                cl.fps = n;
            }
        } else if (arg == "--seed") {
            unsigned s = 0;
            if (!value(v)) {
                return std::nullopt;
            }
            if (!ParseNumber(v, s)) {
                error = "option '--seed' needs a whole number, not '" + v + "'";
                return std::nullopt;
            }
            cl.seed = s;
        } else if (arg == "--data-dir") {
            if (!value(v)) {
                return std::nullopt;
            }
            if (v.empty()) {
                error = "option '--data-dir' needs a folder";
                return std::nullopt;
            }
            cl.dataDir = v;
        } else if (kNotYetAvailable.count(arg) > 0) {
            error = "option '" + arg + "' is not available yet";
            return std::nullopt;
        } else {
            error = "unknown option '" + arg + "'";
            return std::nullopt;
        }
    }
    if (cl.seconds && cl.frames) {
        error = "options '--seconds' and '--frames' exclude each other";
        return std::nullopt;
    }
    return cl;
}

}  // namespace cardrow
