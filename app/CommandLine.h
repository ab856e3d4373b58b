#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/platform/SystemLanguage.h"
#include "engine/render/Presentation.h"
#include "game/BotLevel.h"

namespace cardrow {

struct FrameSize {
    int width = 0;
    int height = 0;
};

// What the command line asked for.
struct CommandLine {
    bool headless = false;
    std::optional<double> seconds;
    std::optional<int> frames;
    std::optional<unsigned> seed;
    std::optional<std::string> dataDir;
    // Language of the texts in place of the device language.
    std::optional<tessel::SystemLanguage> lang;
    std::optional<std::string> screenshot;  // PNG to write, headless only
    std::optional<double> at;               // game time of the screenshot's frame
    std::optional<FrameSize> size;          // screenshot size, or the window's size
    std::optional<std::string> font;        // font file in place of the one found on the system
    std::optional<std::string> backend;     // base address of the backend, ending with "/"
    tessel::Presentation renderer = tessel::Presentation::Auto;  // how the window draws
    int fps = 60;                               // frames a second of the headless virtual clock
    bool autoplay = false;                      // the player's seat plays itself, headless only
    std::optional<int> matches;                 // matches the autoplay plays before it exits
    std::optional<std::vector<BotLevel>> bots;  // the autoplay's strength per seat, 3 or 4 seats
    bool trace = false;                         // print every deal, card, pass and round
    bool sound = false;                         // headless: play on the audio device all the same
    bool verbose = false;                       // information lines on the terminal too
    bool exitAtMenu = false;                    // exit once the menu first takes input (start-up timing)
    bool frameStats = false;                    // at exit, a line on the frames' wall times
    bool help = false;
    bool version = false;  // print the version and exit
};

// Parses the arguments after the program's name as GNU programs do (getopt_long: "--opt=value",
// unambiguous abbreviations, "-hV", "--" ending the options) against the table of options in
// CommandLine.cpp. On a refusal returns an empty result and sets error to one line saying why.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error);

// The help text: one entry per option of the table, every line within 80 columns, and the folders
// the game keeps its files in.
const char* Usage();

}  // namespace cardrow
