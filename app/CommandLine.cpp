#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <set>

namespace cardrow {

namespace {

// Options the game will offer once their features exist; refused until then.
const std::set<std::string> kNotYetAvailable = {"--autoplay", "--matches"};

constexpr int kMaxFrameSide = 16384;

template <typename T>
bool ParseNumber(const std::string& text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// "1280x720": whole numbers from 1 to kMaxFrameSide either side of an x.
bool ParseSize(const std::string& text, FrameSize& out) {
    auto x = text.find_first_of("xX");
    if (x == std::string::npos) {
        return false;
    }
    FrameSize s;
    if (!ParseNumber(text.substr(0, x), s.width) || !ParseNumber(text.substr(x + 1), s.height)) {
        return false;
    }
    if (s.width < 1 || s.height < 1 || s.width > kMaxFrameSide || s.height > kMaxFrameSide) {
        return false;
    }
    out = s;
    return true;
}

}  // namespace

const char* Usage() {
    return "usage: cardrow [--headless] [--seconds S | --frames N] [--fps N] [--seed S] [--data-dir DIR]\n"
           "               [--screenshot FILE.png --at S] [--size WxH] [--lang en|ru] [--font FILE]\n"
           "  --headless     run without a window on a fixed-step virtual clock\n"
           "  --screenshot F with --headless: draw the frame at --at S seconds of game time offscreen,\n"
           "                 write it to F as a PNG and exit\n"
           "  --at S         game time of the screenshot\n"
           "  --size WxH     size of the screenshot (default 1920x1080) or of the window (1280x720)\n"
           "  --seconds S    stop after S seconds of game time\n"
           "  --frames N     stop after N frames\n"
           "  --fps N        frames a second of the headless clock (default 60)\n"
           "  --seed S       seed of the random generator\n"
           "  --data-dir DIR folder for the player's data instead of ~/.local/share/cardrow\n"
           "  --lang en|ru   language of the texts instead of the device's\n"
           "  --font FILE    TrueType font instead of $CARDROW_FONT or DejaVu Sans from the system\n";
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
            // Infinity and NaN parse as numbers but would never end the run.
            if (!ParseNumber(v, s) || !std::isfinite(s) || s < 0) {
                error = "option '--seconds' needs a number of seconds, not '" + v + "'";
                return std::nullopt;
            }
            cl.seconds = s;
        } else if (arg == "--at") {
            double s = 0;
            if (!value(v)) {
                return std::nullopt;
            }
            if (!ParseNumber(v, s) || !std::isfinite(s) || s < 0) {
                error = "option '--at' needs a number of seconds, not '" + v + "'";
                return std::nullopt;
            }
            cl.at = s;
        } else if (arg == "--screenshot") {
            if (!value(v)) {
                return std::nullopt;
            }
            if (v.empty()) {
                error = "option '--screenshot' needs a file name";
                return std::nullopt;
            }
            cl.screenshot = v;
        } else if (arg == "--size") {
            FrameSize s;
            if (!value(v)) {
                return std::nullopt;
            }
            if (!ParseSize(v, s)) {
                error = "option '--size' needs WIDTHxHEIGHT in pixels (1 to " +
                        std::to_string(kMaxFrameSide) + "), such as 1280x720, not '" + v + "'";
                return std::nullopt;
            }
            cl.size = s;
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
        } else if (arg == "--font") {
            if (!value(v)) {
                return std::nullopt;
            }
            if (v.empty()) {
                error = "option '--font' needs a font file";
                return std::nullopt;
            }
            cl.font = v;
        } else if (arg == "--lang") {
            if (!value(v)) {
                return std::nullopt;
            }
            if (v == "en") {
                cl.lang = tessel::SystemLanguage::English;
            } else if (v == "ru") {
                cl.lang = tessel::SystemLanguage::Russian;
            } else {
                error = "option '--lang' needs en or ru, not '" + v + "'";
                return std::nullopt;
            }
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
    if (cl.screenshot && !cl.headless) {
        error = "option '--screenshot' needs '--headless' (press F12 in the window instead)";
        return std::nullopt;
    }
    if (cl.screenshot.has_value() != cl.at.has_value()) {
        error = cl.screenshot ? "option '--screenshot' needs '--at SECONDS'"
                              : "option '--at' needs '--screenshot FILE'";
        return std::nullopt;
    }
    if (cl.screenshot && (cl.seconds || cl.frames)) {
        error = "option '--screenshot' ends the run at '--at'; leave out '--seconds' and '--frames'";
        return std::nullopt;
    }
    return cl;
}

}  // namespace cardrow
