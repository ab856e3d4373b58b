#include "backend/BackendSettings.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <mutex>

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "engine/platform/SettingsFile.h"

namespace {

std::mutex overrideMutex;
std::string hostOverride;

}  // namespace

std::optional<std::string> BackendSettings::NormaliseHost(std::string_view text) {
    std::string_view rest;
    for (std::string_view scheme : {"http://", "https://"}) {
        // The match is case-sensitive; without one, rest stays empty and the text is refused
        // below.
        if (text.substr(0, scheme.size()) == scheme) {
            rest = text.substr(scheme.size());
            break;
        }
    }
    // A host before any path, and nothing a request address must not carry.
    const std::size_t hostEnd = rest.find('/');
    if (rest.empty() || hostEnd == 0 || text.size() > 2000) {
        return std::nullopt;
    }
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Refuses spaces, control characters and non-ASCII bytes, besides the marks that begin a
        // query or fragment.
        if (byte <= 0x20 || byte >= 0x7F || c == '?' || c == '#') {
            return std::nullopt;
        }
    }
    std::string host(text);
    if (host.back() != '/') {
        host += '/';
    }
    return host;
}

std::string BackendSettings::FromSettingsFile(const std::string& path) {
    // Read as every part of the game reads it: a file that is unusable (not an object, not a plain
    // file, too large or too deep) is warned about there.
    const tessel::SettingsFile file(path);
    if (!file.Usable()) {
        tessel::Debug::LogWarning("Settings file " + path + " is not a JSON object; no backend");
        return "";
    }
    const nlohmann::json backend = file.Get("backend");
    if (backend.is_null()) {
        return "";
    }
    if (backend.is_string()) {
        if (auto host = NormaliseHost(backend.get<std::string>())) {
            return *host;
        }
    }
    tessel::Debug::LogWarning("Settings file " + path +
                              ": \"backend\" is not an http or https address; no backend");
    return "";
}

std::string BackendSettings::Host() {
    {
        std::lock_guard lock(overrideMutex);
        if (!hostOverride.empty()) {
            return hostOverride;
        }
    }
    return FromSettingsFile(tessel::Application::configPath() + "/" + kFileName);
}

void BackendSettings::SetOverride(std::string host) {
    std::lock_guard lock(overrideMutex);
    hostOverride = std::move(host);
}
