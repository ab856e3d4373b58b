/*
 * Checks how the backend's arguments and configuration file become settings, and which error text
 * comes back when they are refused. One table drives the first test: each row goes through
 * ServiceOptions::Parse with a fresh error string, and the outcome is held against the row's
 * settings or its exact message. The configuration files are written before the table is built,
 * because rows carry their paths. A second test measures the lines of the usage text.
 */
#include "server/ServiceOptions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace {

using backend::ServiceOptions;

// The backend's command line: GNU forms, the configuration file, and the command line over it.
TEST(ServiceOptionsTest, AcceptedAndRefusedForms) {
    testing_support::TempFolder folder;
    const std::string config = folder / "backend.conf";
    // The unnamed stream closes at the end of the statement, so the text is on disk before Parse
    // reads it.
    std::ofstream(config) << "# the packaged service\nlisten = 127.0.0.1\nport=9000  # a comment\n"
                             "db = /var/lib/cardrow-backend/backend.sqlite\n\n";
    const std::string broken = folder / "broken.conf";
    std::ofstream(broken) << "port = 1\nlisten 0.0.0.0\n";
    struct Case {
        std::vector<std::string> args;
        // Settings left out of a row are not checked.
        std::map<std::string, std::string> expected;  // settings that must hold; empty with error
        std::string error;
        bool deliver = false;
    };
    // In the row with --port=7 ahead of --config, 7 must still win over the file's 9000, so order
    // on the command line does not matter.
    const Case cases[] = {
        {{},
         {{"listen", "127.0.0.1"}, {"port", "8080"}, {"db", "cardrow-backend.sqlite"}, {"base", "/"}},
         ""},
        {{"--port=0", "--listen", "::1", "--max=8"},
         {{"port", "0"}, {"listen", "::1"}, {"max-per-address", "8"}},
         ""},
        {{"--po", "1", "--da"}, {}, "unrecognized option '--da'"},
        {{"--config", config}, {{"port", "9000"}, {"db", "/var/lib/cardrow-backend/backend.sqlite"}}, ""},
        {{"--port=7", "--config=" + config}, {{"port", "7"}, {"listen", "127.0.0.1"}}, ""},
        {{"deliver", "--id=42", "--money", "-5", "--config", config},
         {{"id", "42"}, {"money", "-5"}, {"db", "/var/lib/cardrow-backend/backend.sqlite"}},
         "",
         true},
        {{"--id=42"}, {}, "option '--id' needs deliver"},
        {{"deliver", "--port=1"}, {}, "option '--port' is for serving, not for deliver"},
        {{"serve"}, {}, "extra operand 'serve'"},
        {{"--config", broken},
         {},
         broken + ":2: not a setting (listen, port, db, base or max-per-address = VALUE): 'listen 0.0.0.0'"},
        {{"--config", folder / "missing"},
         {},
         "cannot read the configuration file '" + (folder / "missing") + "'"},
        {{"--port"}, {}, "option '--port' requires an argument"},
        {{"-x"}, {}, "invalid option -- 'x'"},
    };
    for (const Case& c : cases) {
        const std::string described = ::testing::PrintToString(c.args);
        std::string error;
        const auto options = ServiceOptions::Parse(c.args, error);
        EXPECT_EQ(error, c.error) << described;
        // A mismatch ends the whole test, so later rows do not run.
        ASSERT_EQ(options.has_value(), c.error.empty()) << described;
        if (!options) {
            continue;
        }
        EXPECT_EQ(options->deliver, c.deliver) << described;
        for (const auto& [name, value] : c.expected) {
            EXPECT_EQ(options->settings.at(name), value) << described << " " << name;
        }
    }
    std::string error;
    const auto both = ServiceOptions::Parse({"-hV"}, error);
    ASSERT_TRUE(both) << error;
    EXPECT_TRUE(both->help && both->version);
}

TEST(ServiceOptionsTest, HelpFitsEightyColumns) {
    std::string line;
    std::istringstream help(backend::ServiceUsage());
    while (std::getline(help, line)) {
        // Counts bytes, which equal columns only while the text is ASCII.
        EXPECT_LE(line.size(), 80u) << line;
    }
}

}  // namespace
