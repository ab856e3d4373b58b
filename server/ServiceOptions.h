#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace backend {

// What cardrow-backend was asked to do: serve, or queue one delivery. Settings come from the
// configuration file (--config) first; the command line's options win over it.
struct ServiceOptions {
    bool deliver = false;
    bool help = false;
    bool version = false;
    // "listen", "port", "db", "base", and for a delivery "id" and "money".
    std::map<std::string, std::string> settings = {
        {"listen", "127.0.0.1"}, {"port", "8080"}, {"db", "cardrow-backend.sqlite"}, {"base", "/"}};

    // Parses the arguments after the program's name as GNU programs do; reads the file named by
    // --config. Empty with error set to one line when refused.
    static std::optional<ServiceOptions> Parse(const std::vector<std::string>& args, std::string& error);
    // Applies the settings of a configuration file's text: "name = value" lines, "#" comments.
    // False with error naming the line when a line is not a known setting.
    bool ApplyConfig(const std::string& text, const std::string& file, std::string& error);
};

// The help: every line within 80 columns.
const char* ServiceUsage();

}  // namespace backend
