/*
 * Turns the command line and an optional configuration file into one map of settings laid over
 * built-in defaults. Parse splits the arguments with the shared GNU option parser, then goes over
 * the found options twice: first to load each configuration file through ApplyConfig, then to lay
 * the options over it. Values stay unchecked text here; their ranges are tested by the code that
 * uses them. A refusal leaves one line in error and gives no options at all.
 */
#include "server/ServiceOptions.h"

#include <fstream>
#include <sstream>

#include "engine/platform/GnuOptions.h"

namespace backend {

namespace {

// The options: the configuration's names, and the switches.
const std::vector<tessel::OptionForm>& Forms() {
    // A found option names its form by index into this vector, so Parse must look names up in the
    // same list it gave to the parser. Each entry holds the long name, the short letter or 0, and
    // whether a value follows.
    static const std::vector<tessel::OptionForm> forms = {
        {"config", 0, true},  {"listen", 0, true},          {"port", 0, true}, {"db", 0, true},
        {"base", 0, true},    {"max-per-address", 0, true}, {"id", 0, true},   {"money", 0, true},
        {"help", 'h', false}, {"version", 'V', false},
    };
    return forms;
}

// Narrower than the list of options: "id" and "money" are left out, so a file cannot queue a
// delivery, and so is "config", so a file cannot pull in another.
bool ConfigName(const std::string& name) {
    return name == "listen" || name == "port" || name == "db" || name == "base" || name == "max-per-address";
}

std::string Trimmed(const std::string& text) {
    const std::size_t start = text.find_first_not_of(" \t\r");
    if (start == std::string::npos) {
        return "";
    }
    // For "  a b " start is 2 and the last kept character is at 4, so 4 - 2 + 1 = 3 characters
    // remain: "a b". Stripping "\r" lets files with Windows line ends work.
    return text.substr(start, text.find_last_not_of(" \t\r") - start + 1);
}

}  // namespace

const char* ServiceUsage() {
    // Written by hand, so a change to the options, to the defaults in ServiceOptions or to the
    // per-address default of the serving code must be repeated here.
    return "Usage: cardrow-backend [OPTION]...\n"
           "  or:  cardrow-backend deliver --id=N --money=M [OPTION]...\n"
           "Serve the Cardrow game's gateway over HTTP, or queue money for a player.\n"
           "\n"
           "      --config=FILE     read the settings below from FILE first\n"
           "      --listen=ADDRESS  address to listen on (default 127.0.0.1)\n"
           "      --port=N          port to listen on (default 8080; 0 picks a free one)\n"
           "      --db=DB           SQLite file (default cardrow-backend.sqlite) or a\n"
           "                        PostgreSQL address (postgresql://user@host/cardrow)\n"
           "      --base=PATH       path before gateway.php (default /)\n"
           "      --max-per-address=N  connections open at once from one client address\n"
           "                        (default 64)\n"
           "      --id=N            with deliver: the player's id\n"
           "      --money=M         with deliver: the amount to queue, not zero\n"
           "  -h, --help            show this help and exit\n"
           "  -V, --version         print the version and the licence and exit\n"
           "\n"
           "deliver prints the delivery's number; the game collects it exactly once.\n";
}

bool ServiceOptions::ApplyConfig(const std::string& text, const std::string& file, std::string& error) {
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        // Cuts from the first "#" wherever it stands, so a value cannot contain one. Without a
        // "#", find gives npos and the whole line is kept.
        line = Trimmed(line.substr(0, line.find('#')));
        if (line.empty()) {
            continue;
        }
        const std::size_t equals = line.find('=');
        const std::string name = equals == std::string::npos ? line : Trimmed(line.substr(0, equals));
        if (equals == std::string::npos || !ConfigName(name)) {
            error = file + ":" + std::to_string(number) +
                    ": not a setting (listen, port, db, base or max-per-address = VALUE): '" + line + "'";
            return false;
        }
        // A later line for the same name replaces the earlier one. An empty value is stored too
        // and replaces the default.
        settings[name] = Trimmed(line.substr(equals + 1));
    }
    return true;
}

std::optional<ServiceOptions> ServiceOptions::Parse(const std::vector<std::string>& args,
                                                    std::string& error) {
    std::vector<tessel::FoundOption> found;
    std::vector<std::string> operands;
    if (!tessel::ParseGnuOptions(Forms(), args, found, operands, error)) {
        return std::nullopt;
    }
    ServiceOptions options;
    // Operands are collected apart from the options, so only the first operand is looked at for
    // the command; whatever remains after it is refused.
    if (!operands.empty() && operands.front() == "deliver") {
        options.deliver = true;
        operands.erase(operands.begin());
    }
    if (!operands.empty()) {
        error = "extra operand '" + operands.front() + "'";
        return std::nullopt;
    }
    // The file first, whatever its place among the options, so that every option wins over it.
    for (const tessel::FoundOption& option : found) {
        if (Forms()[option.form].name == "config") {
            std::ifstream in(option.value);
            if (!in) {
                error = "cannot read the configuration file '" + option.value + "'";
                return std::nullopt;
            }
            std::stringstream text;
            text << in.rdbuf();
            if (!options.ApplyConfig(text.str(), option.value, error)) {
                return std::nullopt;
            }
        }
    }
    // With "port = 9000" in the file and "--port=0" given, the map goes from 8080 to 9000 to 0. An
    // option given twice keeps its last value.
    for (const tessel::FoundOption& option : found) {
        const std::string& name = Forms()[option.form].name;
        if (name == "help") {
            options.help = true;
        } else if (name == "version") {
            options.version = true;
        } else if (name == "config") {
            continue;
        } else if ((name == "id" || name == "money") && !options.deliver) {
            // Only options on the command line are held to the mode. A shared configuration file
            // may still set the port or base for a deliver run, which does not read them.
            error = "option '--" + name + "' needs deliver";
            return std::nullopt;
        } else if ((name == "listen" || name == "port" || name == "base" || name == "max-per-address") &&
                   options.deliver) {
            error = "option '--" + name + "' is for serving, not for deliver";
            return std::nullopt;
        } else {
            options.settings[name] = option.value;
        }
    }
    return options;
}

}  // namespace backend
