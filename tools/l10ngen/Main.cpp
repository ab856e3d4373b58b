// l10ngen --generic FILE --bot-groups FILE --out FILE [--db-version N]
// Builds the localization database from its readable source tables. Faults in a source are
// reported as "file:line: error: message" and end the run with status 1, writing nothing.
#include <charconv>
#include <exception>
#include <iostream>
#include <map>
#include <string>

#include "tools/l10ngen/L10nDatabase.h"
#include "tools/l10ngen/L10nSources.h"
#include "tools/l10ngen/SourceError.h"
#include "tools/l10ngen/TsvTable.h"

namespace {

constexpr const char* kUsage =
    "usage: l10ngen --generic FILE --bot-groups FILE --out FILE [--db-version N]\n";

}  // namespace

// Returns 2 for a faulty command line, 1 when reading or writing fails and 0 on success. Arguments
// are taken in pairs of name and value, and a repeated option overrides the earlier one.
int main(int argc, char** argv) {
    std::map<std::string, std::string> options{{"--db-version", "1"}};
    for (int i = 1; i < argc; i += 2) {
        const std::string name = argv[i];
        // The second condition catches a name at the very end, which has no value to read.
        if ((name != "--generic" && name != "--bot-groups" && name != "--out" && name != "--db-version") ||
            i + 1 >= argc) {
            std::cerr << "l10ngen: error: bad option '" << name << "'\n" << kUsage;
            return 2;
        }
        options[name] = argv[i + 1];
    }
    for (const char* required : {"--generic", "--bot-groups", "--out"}) {
        if (options.count(required) == 0) {
            std::cerr << "l10ngen: error: option '" << required << "' is required\n" << kUsage;
            return 2;
        }
    }
    int version = 0;
    const std::string& versionText = options["--db-version"];
    const auto [end, fault] =
        std::from_chars(versionText.data(), versionText.data() + versionText.size(), version);
    // The end check refuses trailing characters: "12a" parses as 12 but stops before the "a".
    if (fault != std::errc() || end != versionText.data() + versionText.size()) {
        std::cerr << "l10ngen: error: '--db-version' needs a whole number, not '" << versionText << "'\n";
        return 2;
    }

    try {
        // Both tables are read and checked before Write starts, so a fault in either leaves an
        // existing output file untouched.
        const auto generic = l10ngen::L10nSources::ReadGeneric(l10ngen::TsvTable::Read(options["--generic"]));
        const auto botGroups =
            l10ngen::L10nSources::ReadBotGroups(l10ngen::TsvTable::Read(options["--bot-groups"]));
        l10ngen::L10nDatabase::Write(options["--out"], generic, botGroups, version);
        std::cout << "l10ngen: " << generic.size() << " Generic rows, " << botGroups.size()
                  << " Bot_groups rows -> " << options["--out"] << "\n";
    } catch (const l10ngen::SourceError& error) {
        std::cerr << error.File();
        if (error.Line() > 0) {
            std::cerr << ":" << error.Line();
        }
        std::cerr << ": error: " << error.Message() << "\n";
        return 1;
    } catch (const std::exception& error) {
        std::cerr << "l10ngen: error: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
