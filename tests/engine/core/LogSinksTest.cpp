/*
 * Checks how the log sinks turn a written line into text, in a file, on a terminal stream and in
 * memory. The sinks are driven directly through Write, and the result is read back and compared
 * with exact text. Lines in a file begin with the local time, which differs from run to run, so
 * they pass through WithoutTimes first. File sinks live in loop bodies or inner blocks, so each is
 * destroyed before its file is read.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "engine/core/Debug.h"
#include "support/TempFolder.h"

using namespace tessel;

namespace {

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What a sink writing to a stream wrote.
std::string Written(std::FILE* stream) {
    // C requires a flush or a reposition between writing to a stream and reading from it.
    std::fflush(stream);
    std::string out;
    std::rewind(stream);
    for (int c = std::fgetc(stream); c != EOF; c = std::fgetc(stream)) {
        out.push_back(static_cast<char>(c));
    }
    return out;
}

// The file's lines without the local time each starts with; a line without one fails the test.
std::string WithoutTimes(const std::string& text) {
    static const std::regex stamp(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} )");
    std::istringstream lines(text);
    std::string out;
    for (std::string line; std::getline(lines, line);) {
        // EXPECT_TRUE does not end the loop, so a line without a time is reported and still added
        // unchanged.
        EXPECT_TRUE(std::regex_search(line, stamp)) << line;
        out += std::regex_replace(line, stamp, "", std::regex_constants::format_first_only) + "\n";
    }
    return out;
}

TEST(LogSinks, EachRunStartsAFreshFileAndKeepsThePreviousOne) {
    testing_support::TempFolder temp{"log-sinks"};
    const std::filesystem::path log = temp / "game.log";
    for (const char* run : {"first", "second", "third"}) {
        // The sink is destroyed at the end of each pass, before the next one opens the same path.
        // The second run moves "first" to game.log.1 and the third puts "second" there instead, so
        // game.log.2 never appears.
        FileSink sink(log.string());
        ASSERT_TRUE(sink.IsOpen());
        sink.Write(LogLevel::Info, std::string(run) + " run");
    }
    EXPECT_EQ(WithoutTimes(ReadText(log)), "[info] third run\n");
    EXPECT_EQ(WithoutTimes(ReadText(temp / "game.log.1")), "[info] second run\n");
    EXPECT_FALSE(std::filesystem::exists(temp / "game.log.2"));
}

TEST(LogSinks, AFileStopsAtItsSizeLimitAndSaysSo) {
    testing_support::TempFolder temp{"log-sinks"};
    const std::filesystem::path log = temp / "game.log";
    {
        FileSink sink(log.string(), 100);
        for (int i = 0; i < 50; ++i) {
            sink.Write(LogLevel::Info, "line " + std::to_string(i));
        }
    }
    // A time takes 24 bytes and the closing warning 86 with its newline, so the whole file may
    // reach 210 bytes.
    EXPECT_LE(ReadText(log).size(), 100u + 24u + 86u) << "the lines kept and the last one";
    const std::string text = WithoutTimes(ReadText(log));
    EXPECT_EQ(text.rfind("[info] line 0\n", 0), 0u) << text;
    EXPECT_EQ(text.find("line 49"), std::string::npos) << text;
    const std::string last =
        "[warning] The log reached its limit of 100 bytes; the rest of this run is not written\n";
    ASSERT_GE(text.size(), last.size());
    EXPECT_EQ(text.substr(text.size() - last.size()), last);
    // The first lines take 14 bytes without their time and 38 with it. If the times were not
    // counted, seven lines (98 bytes) would fit and break this bound of 76.
    EXPECT_LE(text.size() - last.size(), 100u - 24u) << "the times count against the limit";
}

// What each sink makes of one line: the terminal filters by level and shows tags as bold (or strips
// them when it is no terminal), the file keeps every line plain, the capture keeps it as written.
TEST(LogSinks, EachSinkShowsLevelsAndTagsItsOwnWay) {
    struct Case {
        const char* name;
        LogLevel least;
        TagStyle tagStyle;
        LogLevel level;
        std::string expected;
    };
    const std::string line = "Seat <b>North</b> takes the bank";
    // Information has no label on the terminal, while warnings and errors do. An empty expected
    // text means the level was filtered out.
    const Case cases[] = {
        {"information hidden by default", LogLevel::Warning, TagStyle::TerminalBold, LogLevel::Info, ""},
        {"warning shown by default", LogLevel::Warning, TagStyle::Strip, LogLevel::Warning,
         "[warning] Seat North takes the bank\n"},
        {"error shown in bold", LogLevel::Warning, TagStyle::TerminalBold, LogLevel::Error,
         "[error] Seat \033[1mNorth\033[22m takes the bank\n"},
        {"verbose information", LogLevel::Info, TagStyle::Strip, LogLevel::Info,
         "Seat North takes the bank\n"},
        // A stream that is no terminal gets no escape codes.
        {"automatic on a file", LogLevel::Info, TagStyle::Auto, LogLevel::Info,
         "Seat North takes the bank\n"},
    };
    for (const Case& c : cases) {
        std::FILE* stream = std::tmpfile();
        ASSERT_NE(stream, nullptr);
        StderrSink sink(c.least, c.tagStyle, stream);
        sink.Write(c.level, line);
        EXPECT_EQ(Written(stream), c.expected) << c.name;
        std::fclose(stream);
    }

    testing_support::TempFolder temp{"log-sinks"};
    {
        FileSink file(temp / "game.log");
        file.Write(LogLevel::Info, line);
    }
    EXPECT_EQ(WithoutTimes(ReadText(temp / "game.log")), "[info] Seat North takes the bank\n");

    CaptureSink capture;
    capture.Write(LogLevel::Info, line);
    EXPECT_EQ(capture.Messages().front(), line);
}

}  // namespace
