#pragma once

#include <optional>
#include <string>
#include <string_view>

// Where the game's backend is. The command line's address wins; else the member "backend" of
// settings.json in the settings folder; with neither the game stays offline.
class BackendSettings {
public:
    BackendSettings() = delete;

    static constexpr const char* kFileName = "settings.json";

    // An http or https address with a host, made to end with "/"; empty for anything else.
    static std::optional<std::string> NormaliseHost(std::string_view text);
    // The address in that settings file; empty when the file or the member is missing. A member
    // that is not an address is logged as a warning and counts as missing.
    static std::string FromSettingsFile(const std::string& path);
    // The address to use: the override, else the settings file; "" for none.
    static std::string Host();
    // Set by the command line (already normalised); "" removes it.
    static void SetOverride(std::string host);
};
