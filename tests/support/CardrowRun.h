#pragma once

#include <string>
#include <vector>

namespace testing_support {

// How a run of the game binary ended.
struct CardrowRun {
    int exitCode = -1;   // -1 when it could not be started or did not exit normally
    std::string errors;  // what the program wrote to stderr
    std::string output;  // what it wrote to stdout
};

// Runs the built game binary with the arguments (an argument vector, no shell) and changes to its
// environment ("NAME=value" sets, a bare "NAME" removes), and waits for it. A run that does not end
// within `timeoutSeconds` is stopped, so a fault that keeps the game running fails instead of hanging.
// `binary` runs a copy of the game elsewhere instead of the one built.
CardrowRun RunCardrow(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                      unsigned timeoutSeconds = 30, const std::string& binary = {});

}  // namespace testing_support
