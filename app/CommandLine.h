#pragma once

#include <optional>
#include <string>
#include <vector>

namespace cardrow {

// What the command line asked for.
struct CommandLine {
    bool headless = false;
    std::optional<double> seconds;
    std::optional<int> frames;
    std::optional<unsigned> seed;
    std::optional<std::string> dataDir;
    int fps = 60;  // frames a second of the headless virtual clock
    bool help = false;
};

// Parses argv; on a bad option returns an empty result and sets error to a clear message.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error);

const char* Usage();

}  // namespace cardrow
