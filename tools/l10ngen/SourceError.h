#pragma once

#include <stdexcept>
#include <string>

namespace l10ngen {

// A fault in a source table, located so that the build log points at it: "file:line: message".
// Line 0 means the file as a whole (it cannot be read, or it lacks something).
class SourceError : public std::runtime_error {
public:
    SourceError(const std::string& file, int line, const std::string& message)
        : std::runtime_error(file + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + message),
          file_(file),
          line_(line),
          message_(message) {}

    const std::string& File() const { return file_; }
    int Line() const { return line_; }
    // The message without the location.
    const std::string& Message() const { return message_; }

private:
    std::string file_;
    int line_;
    std::string message_;
};

}  // namespace l10ngen
