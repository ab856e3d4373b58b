#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace tessel {

// A JSON object of the player's settings in one file, read and written member by member, so that
// the parts of a program that keep settings there do not overwrite each other's members. A missing
// file reads as an empty object; a file that is not a JSON object is logged once per read and read
// as empty, and is not replaced by a write (the player's hand-edited file is not thrown away).
class SettingsFile {
public:
    static constexpr const char* kFileName = "settings.json";

    explicit SettingsFile(std::string path) : path_(std::move(path)) {}
    // settings.json in the persistent data folder.
    static SettingsFile InDataFolder();

    const std::string& path() const { return path_; }
    // The member's value, or null when the file or the member is missing.
    nlohmann::json Get(const std::string& member) const;
    // Sets the member and writes the whole file at once, keeping every other member; false when
    // the file is not an object or cannot be written.
    bool Set(const std::string& member, nlohmann::json value) const;

private:
    // The file's object; null for a file that is there but not an object.
    nlohmann::json Read() const;

    std::string path_;
};

}  // namespace tessel
