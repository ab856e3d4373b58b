/*
 * Loads a JSON settings file, hands out single members and rewrites the whole file on a change.
 * Get and Set both go through Read, which looks at the file's identity and returns the kept copy
 * while that is unchanged; otherwise it reads, checks and parses the text again. The kept copies
 * sit in one process-wide map keyed by path, so separate SettingsFile objects with the same path
 * share them under one mutex. Set edits its own copy and updates the map only after the write has
 * succeeded.
 */
#include "engine/platform/SettingsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"

namespace tessel {

namespace {

// What tells one state of a file from another without reading it.
struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modifiedNs = 0;

    bool operator==(const Identity&) const = default;
};

// Joins both parts of the modification time, so that two writes within one second can still
// differ: 2 s and 5 ns become 2000000005.
Identity IdentityOf(const struct stat& info) {
    return {info.st_dev, info.st_ino, info.st_size,
            static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec};
}

struct Kept {
    // Tells a new map entry from a file known to be missing. Both have an empty identity, but the
    // new entry's settings are null, which would read as unusable.
    bool read = false;
    std::optional<Identity> identity;  // empty: there was no file
    nlohmann::json settings;           // null: the file is unusable
};

// The backend's client may look at its member from its own thread.
std::mutex& KeptMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, Kept>& KeptFiles() {
    static std::map<std::string, Kept> kept;
    return kept;
}

// The file's identity; empty when there is none at the path.
std::optional<Identity> Look(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return IdentityOf(info);
}

// The whole text of a regular file of at most maxBytes; empty for anything else. Opened without
// waiting, so that a pipe in its place does not hold the start.
std::optional<std::string> ReadRegular(const std::string& path, std::size_t maxBytes) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return std::nullopt;
    }
    std::optional<std::string> text;
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<std::size_t>(info.st_size) <= maxBytes) {
        text.emplace();
        char buffer[64 * 1024];
        for (;;) {
            const ssize_t got = read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            // Zero bytes mean the end of the file and keep the text. A read error, or a piece that
            // would pass maxBytes because the file grew after fstat, discards it all, so a cut-off
            // text is not returned.
            if (got <= 0 || text->size() + static_cast<std::size_t>(got) > maxBytes) {
                if (got != 0) {
                    text.reset();
                }
                break;
            }
            text->append(buffer, static_cast<std::size_t>(got));
        }
    }
    close(fd);
    return text;
}

// Whether arrays and objects nest deeper than the limit; strings are skipped, escapes and all.
bool NestsDeeper(const std::string& text, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Steps over the escaped character, so that an escaped quote does not end the
                // string.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With a limit of 64, the 65th bracket open at once returns true. Whether the brackets
            // match is left to the parser.
            if (++depth > limit) {
                return true;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

}  // namespace

SettingsFile SettingsFile::InConfigFolder() {
    return SettingsFile(Application::configPath() + "/" + kFileName);
}

bool SettingsFile::MoveIntoConfigFolder(const std::string& oldFolder) {
    const std::string from = oldFolder + "/" + kFileName;
    const std::string to = InConfigFolder().path();
    std::error_code error;
    if (std::filesystem::equivalent(from, to, error) || !Application::FileExists(from) ||
        std::filesystem::exists(to, error)) {
        return false;
    }
    // A rename, or across file systems a whole copy before the old file goes.
    std::filesystem::rename(from, to, error);
    if (error) {
        if (!Application::CopyFile(from, to)) {
            Debug::LogWarning("Settings file " + from + " could not be moved to " + to + "; it is not used");
            return false;
        }
        // A failed removal is ignored: the copy is in place, and a later call stops at the check
        // that the new file exists.
        std::filesystem::remove(from, error);
    }
    Debug::Log("Settings file moved from " + from + " to " + to);
    return true;
}

nlohmann::json SettingsFile::Read() const {
    // Taken before the file is read. If the file changes in between, the older identity is kept,
    // so the next call sees a difference and reads again.
    const std::optional<Identity> identity = Look(path_);
    std::lock_guard lock(KeptMutex());
    Kept& kept = KeptFiles()[path_];
    if (kept.read && kept.identity == identity) {
        return kept.settings;
    }
    kept.read = true;
    kept.identity = identity;
    kept.settings = nlohmann::json::object();
    if (!identity) {
        return kept.settings;
    }
    const std::optional<std::string> text = ReadRegular(path_, kMaxBytes);
    // An empty or blank file counts as an empty object; the parser would reject it.
    if (text && text->find_first_not_of(" \t\r\n") == std::string::npos) {
        return kept.settings;
    }
    // Stays null for a text that nests too deeply, so the object check below catches it. With
    // exceptions off, a syntax error gives a discarded value instead of a throw.
    nlohmann::json settings;
    if (text && !NestsDeeper(*text, kMaxDepth)) {
        settings = nlohmann::json::parse(*text, nullptr, false);
    }
    if (!text || settings.is_discarded() || !settings.is_object()) {
        Debug::LogWarning("Settings file " + path_ + " is not a JSON object; its settings are not used");
        // Null is kept along with the identity, so later calls return it without another warning
        // until the file changes.
        kept.settings = nullptr;
        return nullptr;
    }
    kept.settings = std::move(settings);
    return kept.settings;
}

nlohmann::json SettingsFile::Get(const std::string& member) const {
    const nlohmann::json settings = Read();
    if (!settings.is_object()) {
        return nullptr;
    }
    const auto it = settings.find(member);
    return it != settings.end() ? *it : nlohmann::json();
}

bool SettingsFile::Set(const std::string& member, nlohmann::json value) const {
    nlohmann::json settings = Read();
    if (!settings.is_object()) {
        return false;
    }
    if (value.is_null()) {
        settings.erase(member);
    } else {
        settings[member] = std::move(value);
    }
    if (!Application::WriteAllText(path_, settings.dump(2) + "\n")) {
        return false;
    }
    std::lock_guard lock(KeptMutex());
    Kept& kept = KeptFiles()[path_];
    kept.read = true;
    // The identity after our own write, so the next Read takes the kept settings instead of
    // parsing the file again.
    kept.identity = Look(path_);
    kept.settings = std::move(settings);
    return true;
}

}  // namespace tessel
