/*
 * Passes each log line to every attached sink while holding one global mutex, so the sinks see
 * lines in the same order. The sink list starts with a standard-error sink already in it. Because
 * the mutex isn't recursive, a sink must not log or change the list from its Write. Stream and
 * file sinks run the line through Rendered to convert or drop its tags; the capture sink stores it
 * raw.
 */
#include "engine/core/Debug.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace tessel {

namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::shared_ptr<LogSink>> sinks{std::make_shared<StderrSink>()};
};

// "2027-01-03 13:40:37.125", local time to the millisecond.
std::string LocalTimeStamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[40];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    std::snprintf(text + length, sizeof text - length, ".%03d", static_cast<int>(millis));
    return text;
}

// Built on the first call, so logging works even from another file's static initialisers; C++
// builds it once even when threads race to that call.
LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

namespace {

// The tags a log line may carry and what a terminal shows for each.
struct RichTag {
    std::string_view tag;
    const char* terminal;
};
constexpr RichTag kRichTags[] = {{"<b>", "\033[1m"}, {"</b>", "\033[22m"}};

// Looks for a tag at each byte and copies the byte when none starts there. Unknown tags, and one
// cut off at the end of the message, therefore stay in the text as they are.
std::string Rendered(std::string_view message, bool bold) {
    std::string out;
    out.reserve(message.size());
    for (std::size_t i = 0; i < message.size();) {
        const RichTag* found = nullptr;
        for (const RichTag& t : kRichTags) {
            if (message.substr(i, t.tag.size()) == t.tag) {
                found = &t;
                break;
            }
        }
        if (found == nullptr) {
            out.push_back(message[i++]);
            continue;
        }
        if (bold) {
            out += found->terminal;
        }
        i += found->tag.size();
    }
    return out;
}

}  // namespace

std::string WithoutRichText(std::string_view message) {
    return Rendered(message, false);
}

// The terminal test is made once, here. The sink never closes the stream, so the stream must stay
// open for as long as the sink is used.
StderrSink::StderrSink(LogLevel least, TagStyle tagStyle, std::FILE* stream)
    : least_(least),
      bold_(tagStyle == TagStyle::TerminalBold ||
            (tagStyle == TagStyle::Auto && isatty(fileno(stream)) == 1)),
      stream_(stream) {}

void StderrSink::Write(LogLevel level, std::string_view message) {
    if (level < least_) {
        return;
    }
    std::string line = level == LogLevel::Info ? "" : std::string("[") + LogLevelName(level) + "] ";
    line += Rendered(message, bold_);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stream_);
}

// The error-code overloads keep a failed rename from throwing; the open goes ahead either way, and
// if it fails Write drops every line.
FileSink::FileSink(const std::string& path, std::size_t maxBytes) : maxBytes_(maxBytes) {
    std::error_code error;
    if (std::filesystem::exists(path, error)) {
        std::filesystem::rename(path, path + ".1", error);
    }
    file_ = std::fopen(path.c_str(), "w");
}

FileSink::~FileSink() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

void FileSink::Write(LogLevel level, std::string_view message) {
    if (file_ == nullptr || written_ >= maxBytes_) {
        return;
    }
    const std::string time = LocalTimeStamp();
    std::string line = time + " [" + LogLevelName(level) + "] " + WithoutRichText(message) + "\n";
    // With a limit of 100 and 90 written, a 20-byte line would reach 110, so the notice goes out
    // in its place. Setting written_ to the limit makes later calls return at the top. The notice
    // isn't measured and can carry the file past the limit.
    if (written_ + line.size() > maxBytes_) {
        line = time + " [warning] The log reached its limit of " + std::to_string(maxBytes_) +
               " bytes; the rest of this run is not written\n";
        written_ = maxBytes_;
    } else {
        written_ += line.size();
    }
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fflush(file_);
}

// Takes its own lock because the readers below are called directly, outside the log's mutex. The
// text is copied, as the view need not outlive the call.
void CaptureSink::Write(LogLevel level, std::string_view message) {
    std::lock_guard lock(mutex_);
    entries_.push_back({level, std::string(message)});
}

std::vector<LogEntry> CaptureSink::Entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

std::vector<std::string> CaptureSink::Messages() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) {
        out.push_back(e.message);
    }
    return out;
}

bool CaptureSink::Contains(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const LogEntry& e) { return e.message.find(text) != std::string::npos; });
}

void CaptureSink::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

void Debug::Log(std::string_view message) {
    Write(LogLevel::Info, message);
}
void Debug::LogWarning(std::string_view message) {
    Write(LogLevel::Warning, message);
}
void Debug::LogError(std::string_view message) {
    Write(LogLevel::Error, message);
}

void Debug::Write(LogLevel level, std::string_view message) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    for (const auto& sink : state.sinks) {
        sink->Write(level, message);
    }
}

void Debug::AddSink(std::shared_ptr<LogSink> sink) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.sinks.push_back(std::move(sink));
}

// Compares pointers: a sink added twice loses both entries, and an unknown one changes nothing. If
// the list held the last reference, the sink's destructor runs under the lock and so must not log.
void Debug::RemoveSink(const std::shared_ptr<LogSink>& sink) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.sinks.erase(std::remove(state.sinks.begin(), state.sinks.end(), sink), state.sinks.end());
}

// Takes out the initial standard-error sink too; lines then go nowhere until AddSink.
void Debug::ClearSinks() {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.sinks.clear();
}

}  // namespace tessel
