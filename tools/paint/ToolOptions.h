#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/render/Font.h"

namespace paint {

// What every generator is told: --out DIR (required), --contact FILE (an overview to look at) and
// --font FILE (instead of the system's font).
struct ToolOptions {
    std::string outDir;
    std::string contact;
    std::shared_ptr<tessel::Font> font;
};

// The options from the command line, with the font found; on a fault, a line "<tool>: <what>" on
// standard error and nullopt.
std::optional<ToolOptions> ReadToolOptions(const std::string& tool, int argc, char** argv);

}  // namespace paint
