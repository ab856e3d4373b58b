/*
 * Turns the program's arguments into a CommandLine and writes the help, both from one table of
 * options. Each row carries an apply function that parses a value with its ValueKind and stores it
 * through a pointer to a CommandLine field. ParseCommandLine describes the rows to
 * tessel::ParseGnuOptions, applies the ones it found, and then refuses combinations that
 * contradict each other. BuildUsage walks the same rows, so a new row appears in the help by
 * itself.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <string_view>

#include "backend/BackendSettings.h"
#include "engine/platform/GnuOptions.h"
#include "localization/LanguageChoice.h"

namespace cardrow {

namespace {

// The largest frame, 16384 * 16384 = 268435456 pixels, still has a count that fits a 32-bit int.
// The refusal text of kFrameSize is built from this value too.
constexpr int kMaxFrameSide = 16384;

// The whole text has to be the number. Nothing is skipped or trimmed, so an empty text, " 5" and
// "+5" are refused, and so is a value T cannot hold. After a false result out may still have
// changed: "12x" leaves 12 in it.
template <typename T>
bool ParseNumber(const std::string& text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// "1280x720": whole numbers from 1 to kMaxFrameSide either side of an x.
bool ParseSize(const std::string& text, FrameSize& out) {
    // Only the first x splits the text: "1280x720x2" leaves "720x2" as the height, which
    // ParseNumber refuses.
    auto x = text.find_first_of("xX");
    if (x == std::string::npos) {
        return false;
    }
    FrameSize s;
    if (!ParseNumber(text.substr(0, x), s.width) || !ParseNumber(text.substr(x + 1), s.height)) {
        return false;
    }
    // Zero and negative numbers parse, so "0x720" and "-5x720" get this far and are stopped here.
    if (s.width < 1 || s.height < 1 || s.width > kMaxFrameSide || s.height > kMaxFrameSide) {
        return false;
    }
    out = s;
    return true;
}

// How one kind of value is read, and what a refusal says the option needs.
template <typename T>
struct ValueKind {
    std::function<bool(const std::string&, T&)> parse;
    std::string needs;        // "a whole number"
    bool quotesValue = true;  // the refusal ends ", not 'TEXT'"
};

// A day of game time; infinity, NaN and anything longer would never end the run or be reached.
constexpr double kMaxSeconds = 86400.0;

// from_chars also reads "inf" and "nan". Infinity is above kMaxSeconds, and NaN fails both
// comparisons, so keep the test in this form. Exponents pass: "1e3" is 1000 seconds.
const ValueKind<double> kSeconds{[](const std::string& text, double& out) {
                                     return ParseNumber(text, out) && out >= 0 && out <= kMaxSeconds;
                                 },
                                 "a number of seconds"};

// The type of least picks the range: WholeNumber(0u) takes 3000000000 for the seed, while
// WholeNumber(0) reads an int and refuses it as too large. For unsigned types from_chars itself
// refuses a minus sign.
template <typename T>
ValueKind<T> WholeNumber(T least) {
    return {[least](const std::string& text, T& out) { return ParseNumber(text, out) && out >= least; },
            "a whole number"};
}

// Takes any text but an empty one. The refused value is therefore always empty, and quotesValue is
// false so the message does not end in ''.
ValueKind<std::string> Text(std::string needs) {
    return {[](const std::string& text, std::string& out) {
                out = text;
                return !text.empty();
            },
            std::move(needs), false};
}

const ValueKind<FrameSize> kFrameSize{
    ParseSize, "WIDTHxHEIGHT in pixels (1 to " + std::to_string(kMaxFrameSide) + "), such as 1280x720"};

// An unknown code leaves out as it was. The codes are written by hand here and in the --lang row,
// so a new language changes both.
const ValueKind<tessel::SystemLanguage> kLanguage{[](const std::string& text, tessel::SystemLanguage& out) {
                                                      const auto language = LanguageChoice::FromCode(text);
                                                      out = language.value_or(out);
                                                      return language.has_value();
                                                  },
                                                  "en or ru"};

const ValueKind<tessel::Presentation> kPresentation{[](const std::string& text, tessel::Presentation& out) {
                                                        auto choice = tessel::ParsePresentation(text);
                                                        out = choice.value_or(tessel::Presentation::Auto);
                                                        return choice.has_value();
                                                    },
                                                    "auto, gpu or software"};

const ValueKind<std::string> kBackendAddress{[](const std::string& text, std::string& out) {
                                                 auto host = BackendSettings::NormaliseHost(text);
                                                 out = host.value_or("");
                                                 return host.has_value();
                                             },
                                             "an http:// or https:// address"};

// "hard,normal,normal,normal": three or four known strengths, one per seat.
const ValueKind<std::vector<BotLevel>> kSeatLevels{
    [](const std::string& text, std::vector<BotLevel>& out) {
        std::vector<BotLevel> levels;
        std::string_view rest = text;
        // Takes one piece a turn and ends at the piece with no comma after it. "hard,easy,"
        // therefore gives three pieces, the last of them empty, and ParseBotLevel is asked about
        // that one too.
        for (;;) {
            const std::size_t comma = rest.find(',');
            const auto level = ParseBotLevel(rest.substr(0, comma));
            if (!level) {
                return false;
            }
            levels.push_back(*level);
            if (comma == std::string_view::npos) {
                break;
            }
            rest.remove_prefix(comma + 1);
        }
        if (levels.size() != 3 && levels.size() != 4) {
            return false;
        }
        out = levels;
        return true;
    },
    "three or four of easy, normal and hard joined by commas, such as hard,normal,normal"};

// One row of the table: its long name, its one-letter name (0 for none), the placeholder of its
// value in the help (empty for a switch), its help text, and what it does to the result.
struct Option {
    // Starts with "--", which ParseCommandLine cuts off by position.
    std::string name;
    char letter = 0;
    std::string value;
    std::string help;
    // Applies the option; value is unused by a switch. False with error set when it is refused.
    std::function<bool(const std::string& value, CommandLine& cl, std::string& error)> apply;
};

// A switch can only be turned on; giving it twice changes nothing. Its empty value field is what
// tells ParseCommandLine that it takes no value and BuildUsage to print none.
Option Switch(std::string name, char letter, bool CommandLine::*target, std::string help) {
    return {std::move(name), letter, "", std::move(help),
            [target](const std::string&, CommandLine& cl, std::string&) {
                cl.*target = true;
                return true;
            }};
}

// target is a T or a std::optional<T>.
template <typename T, typename Field>
Option Value(std::string name, std::string value, Field CommandLine::*target, ValueKind<T> kind,
             std::string help) {
    // The closure keeps its own copies of the name and the kind, since it lives in the table long
    // after this call returns.
    auto apply = [name, target, kind = std::move(kind)](const std::string& text, CommandLine& cl,
                                                        std::string& error) {
        T parsed{};
        if (!kind.parse(text, parsed)) {
            error = "option '" + name + "' needs " + kind.needs;
            if (kind.quotesValue) {
                error += ", not '" + text + "'";
            }
            return false;
        }
        // Reached only after a successful parse. For an optional field this also marks the option
        // as given, which the checks in ParseCommandLine rely on.
        cl.*target = parsed;
        return true;
    };
    return {name, 0, std::move(value), std::move(help), std::move(apply)};
}

// Adding an option is one row here (and a field in CommandLine). The help wraps each text to fit.
const std::vector<Option>& Options() {
    // The order of the rows is the order of the help. The kinds above are copied in on the first
    // call, so that call must not come from another file's static initialiser, which may run
    // before they are set.
    static const std::vector<Option> options = {
        Switch("--headless", 0, &CommandLine::headless, "run without a window on a fixed-step virtual clock"),
        Value("--screenshot", "FILE", &CommandLine::screenshot, Text("a file name"),
              "with --headless: draw the frame at --at seconds of game "
              "time offscreen, write it to FILE as a PNG and exit"),
        Value("--at", "S", &CommandLine::at, kSeconds, "game time of the screenshot"),
        Value("--size", "WxH", &CommandLine::size, kFrameSize,
              "size of the screenshot (default 1920x1080) or of the window (1280x720)"),
        Value("--seconds", "S", &CommandLine::seconds, kSeconds, "stop after S seconds of game time"),
        Value("--frames", "N", &CommandLine::frames, WholeNumber(0),
              "stop after N frames (not with --seconds)"),
        Value("--fps", "N", &CommandLine::fps, WholeNumber(1),
              "frames a second of the headless clock (default 60)"),
        Value("--seed", "S", &CommandLine::seed, WholeNumber(0u), "seed of the random generator"),
        Switch("--autoplay", 0, &CommandLine::autoplay,
               "with --headless: play whole matches from the menu, the "
               "player's seat by the bots' policy through pointer events; "
               "one line per match and a summary on standard output"),
        Value("--matches", "N", &CommandLine::matches, WholeNumber(1),
              "with --autoplay: the number of matches to play, then exit (default 1)"),
        Value("--bots", "L1,L2,L3[,L4]", &CommandLine::bots, kSeatLevels,
              "with --autoplay: the strength of each seat (easy, normal "
              "or hard), the player's seat first; three or four entries "
              "also set the number of seats"),
        Switch("--trace", 0, &CommandLine::trace,
               "print every deal, laid card, pass and round on standard output"),
        Switch("--frame-stats", 0, &CommandLine::frameStats,
               "at exit print \"frames over 16.7 ms: N, longest X ms, "
               "median Y ms\", the wall time of each frame's step, its "
               "rendering included"),
        Switch("--sound", 0, &CommandLine::sound,
               "with --headless: play the sounds on the audio device, as a window does"),
        Value("--data-dir", "DIR", &CommandLine::dataDir, Text("a folder"),
              "one folder for the player's data, settings and log instead "
              "of the three below"),
        Value("--lang", "en|ru", &CommandLine::lang, kLanguage,
              "language of the texts instead of the one chosen in the "
              "settings or the desktop's"),
        Value("--font", "FILE", &CommandLine::font, Text("a font file"),
              "TrueType font instead of $CARDROW_FONT or DejaVu Sans from the system"),
        Switch("--verbose", 0, &CommandLine::verbose,
               "show every log line on the terminal, not only warnings and "
               "errors (the log file always has every line)"),
        Value("--backend", "URL", &CommandLine::backend, kBackendAddress,
              "base address of the game's backend instead of \"backend\" "
              "in settings.json; with neither the game stays offline"),
        Value("--renderer", "auto|gpu|software", &CommandLine::renderer, kPresentation,
              "how the window draws: through the GPU, or with the game's own renderer into the "
              "window (default auto: the GPU unless the only GL is a software one)"),
        Switch("--exit-at-menu", 0, &CommandLine::exitAtMenu,
               "exit after the first frame in which the menu takes input: the time of a start"),
        Switch("--help", 'h', &CommandLine::help, "show this help and exit"),
        Switch("--version", 'V', &CommandLine::version, "print the version and the licence and exit"),
    };
    return options;
}

// Appended as it stands, without Wrapped, so its lines have to be kept within kColumns by hand.
constexpr const char* kUsageTail =
    "\n"
    "Files:\n"
    "  $XDG_DATA_HOME/cardrow    the player's data (default ~/.local/share/cardrow)\n"
    "  $XDG_CONFIG_HOME/cardrow  settings.json (default ~/.config/cardrow)\n"
    "  $XDG_STATE_HOME/cardrow   cardrow.log (default ~/.local/state/cardrow)\n";

constexpr std::size_t kColumns = 80;

// The text in lines of at most width characters, broken between words.
std::vector<std::string> Wrapped(const std::string& text, std::size_t width) {
    // Starts with one empty line, so even an empty text gives BuildUsage a front() to print.
    std::vector<std::string> lines(1);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string word = text.substr(start, end - start);
        // The 1 is the space before the word: with width 10, "one two" (7) and "six" (3) make 11,
        // so "six" opens a new line. A word longer than width stays whole on its own line, and the
        // check for an empty line keeps a blank one from appearing before it.
        if (!lines.back().empty() && lines.back().size() + 1 + word.size() > width) {
            lines.emplace_back();
        }
        lines.back() += (lines.back().empty() ? "" : " ") + word;
        start = end + 1;
    }
    return lines;
}

std::string BuildUsage() {
    std::vector<std::pair<std::string, std::string>> rows;
    std::size_t width = 0;
    for (const Option& option : Options()) {
        std::string left = option.letter != 0 ? std::string("-") + option.letter + ", " : "    ";
        left += option.name;
        if (!option.value.empty()) {
            left += "=" + option.value;
        }
        width = std::max(width, left.size());
        rows.emplace_back(left, option.help);
    }
    std::string text =
        "Usage: cardrow [OPTION]...\n"
        "Play Cardrow, a card game against two or three bots, in a window or headless.\n\n";
    // A margin of 2, the widest left part and a gap of 2. The widest is
    // --renderer=auto|gpu|software, 32 with its four leading blanks, so the help starts after 36
    // columns and has 44. The sizes are unsigned: a left part over 76 would make kColumns - indent
    // wrap to a huge width, and no text would be broken.
    const std::size_t indent = 2 + width + 2;
    for (const auto& [left, help] : rows) {
        const std::vector<std::string> lines = Wrapped(help, kColumns - indent);
        text += "  " + left + std::string(width - left.size() + 2, ' ') + lines.front() + "\n";
        for (std::size_t i = 1; i < lines.size(); ++i) {
            text += std::string(indent, ' ') + lines[i] + "\n";
        }
    }
    return text + kUsageTail;
}

}  // namespace

const char* Usage() {
    // Static, so the pointer handed out stays valid after the call.
    static const std::string usage = BuildUsage();
    return usage.c_str();
}

// Stops at the first problem, so error holds one reason. The checks on combinations run even when
// --help is among the options: "--help --matches=2" is refused, not answered with the help.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
    const std::vector<Option>& table = Options();
    std::vector<tessel::OptionForm> forms;
    for (const Option& option : table) {
        // forms keeps the order of the table, so a found option's form is also its index there.
        forms.push_back({option.name.substr(2), option.letter, !option.value.empty()});
    }
    std::vector<tessel::FoundOption> found;
    std::vector<std::string> operands;
    if (!tessel::ParseGnuOptions(forms, args, found, operands, error)) {
        return std::nullopt;
    }
    if (!operands.empty()) {
        error = "extra operand '" + operands.front() + "'";
        return std::nullopt;
    }
    CommandLine cl;
    // Applied in the order found; when an option comes up twice, the later value replaces the
    // earlier.
    for (const tessel::FoundOption& option : found) {
        if (!table[option.form].apply(option.value, cl, error)) {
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
    // Differs when exactly one of the two is given, and the message names the missing one.
    // ScreenshotRunner::Open reads both without checking and counts on this.
    if (cl.screenshot.has_value() != cl.at.has_value()) {
        error = cl.screenshot ? "option '--screenshot' needs '--at SECONDS'"
                              : "option '--at' needs '--screenshot FILE'";
        return std::nullopt;
    }
    if (cl.autoplay && !cl.headless) {
        error = "option '--autoplay' needs '--headless'";
        return std::nullopt;
    }
    if (cl.matches && !cl.autoplay) {
        error = "option '--matches' needs '--autoplay'";
        return std::nullopt;
    }
    if (cl.bots && !cl.autoplay) {
        error = "option '--bots' needs '--autoplay'";
        return std::nullopt;
    }
    // Run installs a single input hook, and autoplay's would win over the one that watches for the
    // menu.
    if (cl.exitAtMenu && (cl.autoplay || cl.screenshot || cl.seconds || cl.frames)) {
        error =
            "option '--exit-at-menu' ends the run at the menu; leave out '--autoplay', '--screenshot', "
            "'--seconds' and '--frames'";
        return std::nullopt;
    }
    // --at already sets the length of a screenshot run, so a second limit would have no effect.
    if (cl.screenshot && (cl.seconds || cl.frames)) {
        error = "option '--screenshot' ends the run at '--at'; leave out '--seconds' and '--frames'";
        return std::nullopt;
    }
    return cl;
}

}  // namespace cardrow
