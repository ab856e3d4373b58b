#pragma once

#include <optional>
#include <string>

namespace cardrow {

// What the game cannot play without from its installation's data folder, checked before it starts.
class InstalledData {
public:
    // Why the texts in dataFolder cannot be read (missing, empty, not a database), naming the file;
    // nothing when they can.
    static std::optional<std::string> TextsProblem(const std::string& dataFolder);
};

}  // namespace cardrow
