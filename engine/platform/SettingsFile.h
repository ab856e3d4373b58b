#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>

namespace tessel {

// A JSON object of the player's settings in one file, read and written member by member, so that
// the parts of a program that keep settings there do not overwrite each other's members. A missing
// file reads as an empty object. A file that is not a JSON object, is not a regular file, is over
// kMaxBytes or nests deeper than kMaxDepth is unusable: logged once when read, read as empty, and
// not replaced by a write (the player's hand-edited file is not thrown away). The file is read
// once and kept for the run; it is read again only when it changes on disk.
class SettingsFile {
public:
    static constexpr const char* kFileName = "settings.json";
    static constexpr std::size_t kMaxBytes = 1024 * 1024;
    static constexpr int kMaxDepth = 64;

    explicit SettingsFile(std::string path) : path_(std::move(path)) {}
    // settings.json in the settings folder (Application::configPath()).
    static SettingsFile InConfigFolder();
    // Moves settings.json out of an older folder into the settings folder, once: only when the
    // settings folder has none yet. True when a file was moved.
    static bool MoveIntoConfigFolder(const std::string& oldFolder);

    const std::string& path() const { return path_; }
    // Missing, or a JSON object: not unusable.
    bool Usable() const { return Read().is_object(); }
    // The member's value, or null when the file or the member is missing.
    nlohmann::json Get(const std::string& member) const;
    // Sets the member (null removes it) and writes the whole file at once, keeping every other
    // member; false when the file is unusable or cannot be written.
    bool Set(const std::string& member, nlohmann::json value) const;

private:
    // The file's object; null for a file that is there but unusable.
    nlohmann::json Read() const;

    std::string path_;
};

}  // namespace tessel
