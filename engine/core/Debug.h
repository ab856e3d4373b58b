#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace tessel {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

// Receives every log line. Sinks are called under the log's lock, from any thread.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view message) = 0;
};

// How a sink shows the rich-text tags of a line (<b>...</b>).
enum class TagStyle {
    Strip,         // the plain text
    TerminalBold,  // bold through terminal escape codes
    Auto,          // bold when the stream is a terminal, else stripped
};

// Writes lines of at least a level to a stream, standard error unless told otherwise. Information
// lines go bare; warnings and errors carry their level.
class StderrSink : public LogSink {
public:
    explicit StderrSink(LogLevel least = LogLevel::Warning, TagStyle tagStyle = TagStyle::Auto,
                        std::FILE* stream = stderr);
    void Write(LogLevel level, std::string_view message) override;

private:
    LogLevel least_;
    bool bold_;
    std::FILE* stream_;
};

// The log file of one run: a file already at the path is kept as PATH.1 (replacing an older one)
// and a fresh file is started. Lines are plain text, each after the local time it was written at
// ("2027-01-03 13:40:37.125 [info] ..."), flushed one by one; once maxBytes have been
// written a last line says so and the rest of the run is not written.
class FileSink : public LogSink {
public:
    static constexpr std::size_t kDefaultMaxBytes = 8u << 20;

    explicit FileSink(const std::string& path, std::size_t maxBytes = kDefaultMaxBytes);
    ~FileSink() override;
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;
    bool IsOpen() const { return file_ != nullptr; }
    void Write(LogLevel level, std::string_view message) override;

private:
    std::FILE* file_ = nullptr;
    std::size_t maxBytes_;
    std::size_t written_ = 0;
};

// The line without its rich-text tags.
std::string WithoutRichText(std::string_view message);

struct LogEntry {
    LogLevel level;
    std::string message;
};

// Keeps every line in memory as it was written, tags included; tests read it.
class CaptureSink : public LogSink {
public:
    void Write(LogLevel level, std::string_view message) override;
    std::vector<LogEntry> Entries() const;
    std::vector<std::string> Messages() const;
    // True when some line contains the text.
    bool Contains(std::string_view text) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogEntry> entries_;
};

// The engine's log. Lines go to every attached sink.
class Debug {
public:
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    static void AddSink(std::shared_ptr<LogSink> sink);
    static void RemoveSink(const std::shared_ptr<LogSink>& sink);
    static void ClearSinks();

    // Joins the values' stream texts, for callers that log several values.
    template <typename... Args>
    static std::string Concat(const Args&... args) {
        std::ostringstream out;
        (out << ... << args);
        return out.str();
    }
};

}  // namespace tessel
