/*
 * Reads option and value pairs, then looks up the font, turning each fault it handles into one
 * message and nullopt. If an option is repeated, the last value wins.
 */
#include "ToolOptions.h"

#include <cstdio>

namespace paint {

std::optional<ToolOptions> ReadToolOptions(const std::string& tool, int argc, char** argv) {
    const auto fail = [&](const std::string& message) -> std::optional<ToolOptions> {
        std::fprintf(stderr, "%s: %s\n", tool.c_str(), message.c_str());
        return std::nullopt;
    };
    ToolOptions options;
    std::string fontPath;
    // A last argument without a partner is not read here.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--out") {
            options.outDir = argv[i + 1];
        } else if (option == "--contact") {
            options.contact = argv[i + 1];
        } else if (option == "--font") {
            fontPath = argv[i + 1];
        } else {
            return fail("unknown option " + option);
        }
    }
    // The program name plus whole pairs makes argc odd, so an even count means a value is lacking.
    if (options.outDir.empty() || argc % 2 == 0) {
        return fail("usage: " + tool + " --out DIR [--contact FILE] [--font FILE]");
    }
    try {
        options.font = tessel::Font::Find(fontPath);
    } catch (const tessel::Font::NotFound& error) {
        return fail(error.what());
    }
    return options;
}

}  // namespace paint
