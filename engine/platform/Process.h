#pragma once

#include <string>
#include <vector>

namespace tessel {

// Starting outside programs. Programs are run directly from an argument vector, never through a shell.
class Process {
public:
    Process() = delete;

    // Starts argv[0] (looked up on PATH) with argv as its arguments and does not wait for it to end;
    // the program is not left as a zombie. False, with the reason logged, when it could not be started.
    static bool SpawnDetached(const std::vector<std::string>& argv);
};

}  // namespace tessel
