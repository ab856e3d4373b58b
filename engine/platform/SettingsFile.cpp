/*
 * Keeps settings as members of one JSON object in a file, which is read and parsed afresh for each
 * Get and Set. Read tells the cases apart for both: an empty object may be filled and written,
 * while null means the file must be left alone.
 */
#include "engine/platform/SettingsFile.h"

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"

namespace tessel {

SettingsFile SettingsFile::InDataFolder() {
    return SettingsFile(Application::persistentDataPath() + "/" + kFileName);
}

nlohmann::json SettingsFile::Read() const {
    const std::optional<std::string> text = Application::ReadAllText(path_);
    if (!text || text->find_first_not_of(" \t\r\n") == std::string::npos) {
        return nlohmann::json::object();
    }
    // With exceptions off, bad JSON comes back as a discarded value.
    nlohmann::json settings = nlohmann::json::parse(*text, nullptr, false);
    if (settings.is_discarded() || !settings.is_object()) {
        Debug::LogWarning("Settings file " + path_ + " is not a JSON object; its settings are not used");
        return nullptr;
    }
    return settings;
}

nlohmann::json SettingsFile::Get(const std::string& member) const {
    const nlohmann::json settings = Read();
    if (!settings.is_object()) {
        return nullptr;
    }
    const auto it = settings.find(member);
    // A default-constructed json is null, the same answer as for a refused file.
    return it != settings.end() ? *it : nlohmann::json();
}

bool SettingsFile::Set(const std::string& member, nlohmann::json value) const {
    nlohmann::json settings = Read();
    if (!settings.is_object()) {
        return false;
    }
    settings[member] = std::move(value);
    return Application::WriteAllText(path_, settings.dump(2) + "\n");
}

}  // namespace tessel
