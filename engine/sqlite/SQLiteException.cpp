/*
 * Composes the what() text once, at construction, as "message" or "message: path", and stores the
 * bare message and path beside it for separate access.
 */
#include "engine/sqlite/SQLiteException.h"

namespace tessel {

namespace {

std::string FullText(const std::string& message, const std::string& path) {
    return path.empty() ? message : message + ": " + path;
}

}  // namespace

SQLiteException::SQLiteException(int extendedCode, const std::string& message, const std::string& path)
    : std::runtime_error(FullText(message, path)),
      extendedCode_(extendedCode),
      message_(message),
      path_(path) {}

}  // namespace tessel
