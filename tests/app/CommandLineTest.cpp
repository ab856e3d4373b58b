/*
 * Checks the command line parser directly, without starting the program. Two tables drive
 * ParseCommandLine: one of argument lists it must accept, each with a condition on the returned
 * fields, and one of lists it must refuse, each with the exact error text. The last two tests read
 * the text of Usage, feeding the option names found there back into the parser and checking line
 * widths and folder names. The cases share no state, since each parse gets its own error string.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace {

using cardrow::CommandLine;
using cardrow::ParseCommandLine;
using cardrow::Usage;
using tessel::SystemLanguage;

// Each row is parsed on its own, and its condition looks only at the fields the row is about. A
// side effect on some other field goes unnoticed unless the condition names it, as the version
// rows do by also requiring that help stays off.
TEST(CommandLineTest, EachOptionSetsItsField) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        // A condition rather than an expected value, because the fields differ in type and some
        // rows check two or three at once.
        std::function<bool(const CommandLine&)> holds;
    };
    // Several rows sit on the edge of a range whose other side is refused in the next test: 86400
    // seconds is accepted and 86400.5 is not, and seed 4294967295, the largest 32-bit unsigned
    // value, is accepted while 4294967296 is not. Zero is a valid count of seconds or frames, but
    // not of fps or matches. Other rows fix how values are normalized: the size takes a capital X,
    // and the backend address gains a closing slash.
    const Case cases[] = {
        {"nothing", {}, [](const CommandLine& cl) { return !cl.headless && cl.fps == 60 && !cl.help; }},
        {"headless", {"--headless"}, [](const CommandLine& cl) { return cl.headless; }},
        {"help", {"--help"}, [](const CommandLine& cl) { return cl.help; }},
        {"help_short", {"-h"}, [](const CommandLine& cl) { return cl.help; }},
        {"version", {"--version"}, [](const CommandLine& cl) { return cl.version && !cl.help; }},
        {"seconds", {"--seconds", "2.5"}, [](const CommandLine& cl) { return cl.seconds == 2.5; }},
        {"zero_seconds", {"--seconds", "0"}, [](const CommandLine& cl) { return cl.seconds == 0.0; }},
        {"a_day", {"--seconds", "86400"}, [](const CommandLine& cl) { return cl.seconds == 86400.0; }},
        {"frames", {"--frames", "0"}, [](const CommandLine& cl) { return cl.frames == 0; }},
        {"fps", {"--fps", "30"}, [](const CommandLine& cl) { return cl.fps == 30; }},
        {"seed", {"--seed", "4294967295"}, [](const CommandLine& cl) { return cl.seed == 4294967295u; }},
        {"data_dir", {"--data-dir", "/tmp/x"}, [](const CommandLine& cl) { return cl.dataDir == "/tmp/x"; }},
        {"font", {"--font", "a.ttf"}, [](const CommandLine& cl) { return cl.font == "a.ttf"; }},
        {"lang_en",
         {"--lang", "en"},
         [](const CommandLine& cl) { return cl.lang == SystemLanguage::English; }},
        {"lang_ru",
         {"--lang", "ru"},
         [](const CommandLine& cl) { return cl.lang == SystemLanguage::Russian; }},
        {"size",
         {"--size", "1280X720"},
         [](const CommandLine& cl) { return cl.size && cl.size->width == 1280 && cl.size->height == 720; }},
        {"screenshot",
         {"--headless", "--screenshot", "a.png", "--at", "1"},
         [](const CommandLine& cl) { return cl.screenshot == "a.png" && cl.at == 1.0; }},
        {"autoplay",
         {"--headless", "--autoplay", "--matches", "20", "--trace"},
         [](const CommandLine& cl) { return cl.autoplay && cl.matches == 20 && cl.trace; }},
        {"bots",
         {"--headless", "--autoplay", "--bots", "hard,normal,easy,normal"},
         [](const CommandLine& cl) {
             // The vector comparison covers length and order too, so the repeated "normal" has to
             // stay in both its places.
             return cl.bots ==
                    std::vector<BotLevel>{BotLevel::hard, BotLevel::normal, BotLevel::easy, BotLevel::normal};
         }},
        {"autoplay_screenshot",
         {"--headless", "--autoplay", "--screenshot", "a.png", "--at", "20"},
         [](const CommandLine& cl) { return cl.autoplay && cl.screenshot == "a.png" && !cl.matches; }},
        {"exit_at_menu", {"--exit-at-menu"}, [](const CommandLine& cl) { return cl.exitAtMenu; }},
        {"frame_stats", {"--frame-stats"}, [](const CommandLine& cl) { return cl.frameStats; }},
        {"backend",
         {"--backend", "http://127.0.0.1:8080"},
         [](const CommandLine& cl) { return cl.backend == "http://127.0.0.1:8080/"; }},
        {"renderer_default",
         {},
         [](const CommandLine& cl) { return cl.renderer == tessel::Presentation::Auto; }},
        {"renderer_gpu",
         {"--renderer", "gpu"},
         [](const CommandLine& cl) { return cl.renderer == tessel::Presentation::Gpu; }},
        {"renderer_software",
         {"--renderer", "software"},
         [](const CommandLine& cl) { return cl.renderer == tessel::Presentation::Software; }},
        // A later value wins, as on most command lines.
        {"repeated", {"--fps", "30", "--fps", "50"}, [](const CommandLine& cl) { return cl.fps == 50; }},
        // The forms every GNU program takes.
        {"joined_value", {"--data-dir=/x"}, [](const CommandLine& cl) { return cl.dataDir == "/x"; }},
        {"joined_value_with_equals",
         {"--data-dir=/x=y"},
         [](const CommandLine& cl) { return cl.dataDir == "/x=y"; }},
        {"abbreviation", {"--hel"}, [](const CommandLine& cl) { return cl.help; }},
        {"abbreviated_value",
         {"--head", "--sec", "3"},
         [](const CommandLine& cl) { return cl.headless && cl.seconds == 3.0; }},
        {"exact_name_beside_a_longer_one",
         {"--frames", "2"},
         [](const CommandLine& cl) { return cl.frames == 2; }},
        {"letters_together", {"-hV"}, [](const CommandLine& cl) { return cl.help && cl.version; }},
        {"version_letter", {"-V"}, [](const CommandLine& cl) { return cl.version && !cl.help; }},
        {"end_of_options", {"--headless", "--"}, [](const CommandLine& cl) { return cl.headless; }},
        {"value_starting_with_a_dash",
         {"--data-dir", "-x"},
         [](const CommandLine& cl) { return cl.dataDir == "-x"; }},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that a message from one row cannot show up in the failure
        // text of the next.
        std::string error;
        auto cl = ParseCommandLine(c.args, error);
        // This has to be the fatal form, because the next line dereferences the result. A row that
        // fails to parse therefore ends the test, and the rows after it are not tried.
        ASSERT_TRUE(cl.has_value()) << c.name << ": " << error;
        EXPECT_TRUE(c.holds(*cl)) << c.name;
    }
}

// The refusal must come with this exact wording, so changing a message in the parser means
// changing its row here. The texts lack the "cardrow: " prefix and the pointer to the help, which
// appear only in what the whole program prints.
TEST(CommandLineTest, RefusalsNameTheOptionAndWhatItNeeds) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // An abbreviation is reported under the full name once it is unique: "--hel=yes" is refused as
    // '--help', whereas "--h" fits two options and lists both. After a bare "--" even "--headless"
    // counts as an operand. The later rows cover options that are valid alone but not together,
    // such as '--seconds' with '--frames', or that lack one they depend on, such as '--matches'
    // without '--autoplay'.
    const Case cases[] = {
        {{"--bogus"}, "unrecognized option '--bogus'"},
        {{"--bogus=1"}, "unrecognized option '--bogus'"},
        {{"-x"}, "invalid option -- 'x'"},
        {{"-hx"}, "invalid option -- 'x'"},
        {{"--h"}, "option '--h' is ambiguous; possibilities: '--headless' '--help'"},
        {{"--frame"}, "option '--frame' is ambiguous; possibilities: '--frames' '--frame-stats'"},
        {{"--help=yes"}, "option '--help' doesn't allow an argument"},
        {{"--hel=yes"}, "option '--help' doesn't allow an argument"},
        {{"--se"}, "option '--se' is ambiguous; possibilities: '--seconds' '--seed'"},
        {{"--headless", "extra"}, "extra operand 'extra'"},
        {{"--", "--headless"}, "extra operand '--headless'"},
        {{"--data-dir="}, "option '--data-dir' needs a folder"},
        {{"--autoplay"}, "option '--autoplay' needs '--headless'"},
        {{"--headless", "--matches", "3"}, "option '--matches' needs '--autoplay'"},
        {{"--headless", "--autoplay", "--matches", "0"}, "option '--matches' needs a whole number, not '0'"},
        {{"--headless", "--bots", "hard,normal,normal"}, "option '--bots' needs '--autoplay'"},
        {{"--headless", "--autoplay", "--bots", "hard,normal"},
         "option '--bots' needs three or four of easy, normal and hard joined by commas, such as "
         "hard,normal,normal, not 'hard,normal'"},
        {{"--headless", "--autoplay", "--bots", "hard,normal,expert"},
         "option '--bots' needs three or four of easy, normal and hard joined by commas, such as "
         "hard,normal,normal, not 'hard,normal,expert'"},
        {{"--seconds"}, "option '--seconds' requires an argument"},
        {{"--headless", "--secon"}, "option '--seconds' requires an argument"},
        {{"--seconds", "-1"}, "option '--seconds' needs a number of seconds, not '-1'"},
        {{"--seconds", "inf"}, "option '--seconds' needs a number of seconds, not 'inf'"},
        {{"--seconds", "1s"}, "option '--seconds' needs a number of seconds, not '1s'"},
        {{"--seconds", "1e9"}, "option '--seconds' needs a number of seconds, not '1e9'"},
        {{"--seconds", "86400.5"}, "option '--seconds' needs a number of seconds, not '86400.5'"},
        {{"--headless", "--screenshot", "a.png", "--at", "1e9"},
         "option '--at' needs a number of seconds, not '1e9'"},
        {{"--frames", "-1"}, "option '--frames' needs a whole number, not '-1'"},
        {{"--fps", "0"}, "option '--fps' needs a whole number, not '0'"},
        {{"--seed", "-1"}, "option '--seed' needs a whole number, not '-1'"},
        {{"--seed", "4294967296"}, "option '--seed' needs a whole number, not '4294967296'"},
        {{"--data-dir", ""}, "option '--data-dir' needs a folder"},
        {{"--font", ""}, "option '--font' needs a font file"},
        {{"--lang", "de"}, "option '--lang' needs en or ru, not 'de'"},
        {{"--renderer", "opengl"}, "option '--renderer' needs auto, gpu or software, not 'opengl'"},
        {{"--backend", "ftp://x/"},
         "option '--backend' needs an http:// or https:// address, not 'ftp://x/'"},
        {{"--size", "16385x1"},
         "option '--size' needs WIDTHxHEIGHT in pixels (1 to 16384), such as 1280x720, not '16385x1'"},
        {{"--headless", "--screenshot", "", "--at", "1"}, "option '--screenshot' needs a file name"},
        {{"--seconds", "1", "--frames", "2"}, "options '--seconds' and '--frames' exclude each other"},
        {{"--headless", "--autoplay", "--exit-at-menu"},
         "option '--exit-at-menu' ends the run at the menu; leave out '--autoplay', '--screenshot', "
         "'--seconds' and '--frames'"},
        {{"--headless", "--screenshot", "a.png", "--at", "1", "--frames", "2"},
         "option '--screenshot' ends the run at '--at'; leave out '--seconds' and '--frames'"},
    };
    for (const Case& c : cases) {
        std::string error;
        // Nothing is dereferenced here, so a wrongly accepted row is reported and the loop goes
        // on. The expected message doubles as the row's label.
        EXPECT_FALSE(ParseCommandLine(c.args, error).has_value()) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

// The help and the parser come from one table: every option the help shows is one the parser
// takes, and the help shows itself.
TEST(CommandLineTest, HelpListsEveryOptionTheParserTakes) {
    std::istringstream help(Usage());
    std::string line;
    std::vector<std::string> shown;
    while (std::getline(help, line)) {
        const std::size_t name = line.find("--");
        // Only lines that begin with two spaces and a dash count as option entries, so an option
        // mentioned within running text is not picked up.
        if (line.rfind("  -", 0) == 0 && name != std::string::npos) {
            // The name ends at the first space or equals sign: "--fps=N" would give "--fps". When
            // neither follows, the count passed to substr is huge and it takes the rest of the
            // line.
            shown.push_back(line.substr(name, line.find_first_of(" =", name) - name));
        }
    }
    // With no names collected the loop below would pass without checking anything.
    ASSERT_FALSE(shown.empty()) << Usage();
    EXPECT_NE(std::find(shown.begin(), shown.end(), "--help"), shown.end()) << Usage();
    for (const std::string& name : shown) {
        std::string error;
        // The return value is ignored on purpose. A bare "--seconds" is refused for its missing
        // argument and a bare "--autoplay" for lacking '--headless', yet both are known names, so
        // only the "unrecognized option" message counts as a failure.
        ParseCommandLine({name}, error);
        EXPECT_EQ(error.find("unrecognized option"), std::string::npos) << name << ": " << error;
    }
}

// The help reads on an 80-column terminal and says where the game keeps its files.
TEST(CommandLineTest, HelpFitsEightyColumnsAndNamesTheFolders) {
    std::istringstream help(Usage());
    std::string line;
    while (std::getline(help, line)) {
        // The size counts bytes, so a non-ASCII character would use up more than one of the 80.
        // The newline is not counted, as getline drops it.
        EXPECT_LE(line.size(), 80u) << line;
    }
    // These are looked for as literal text, dollar sign included, so the help must show the
    // variable names and not the paths they expand to.
    for (const char* folder : {"$XDG_DATA_HOME", "$XDG_CONFIG_HOME", "$XDG_STATE_HOME"}) {
        EXPECT_NE(std::string(Usage()).find(folder), std::string::npos) << folder;
    }
}

}  // namespace
