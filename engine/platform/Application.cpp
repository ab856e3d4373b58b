#include "engine/platform/Application.h"

#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>

#include "engine/core/Debug.h"
#include "engine/platform/Process.h"
#include "engine/platform/Sha256.h"

namespace tessel {

namespace {

struct ApplicationState {
    std::mutex mutex;
    std::string persistentDataPath;
    std::string dataPath;
    std::string version = CARDROW_VERSION;
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    Application::EnvironmentLookup environment;
    std::vector<std::string> machineIdFiles;
    Application::Launcher launcher;
    int refreshRate = 60;
    int vSyncCount = 1;
    int targetFrameRate = -1;
};

ApplicationState& State() {
    static ApplicationState state;
    return state;
}

std::atomic<bool> quitFlag{false};

// Mixed into the machine id so the identifier cannot be matched against other programs' ids.
constexpr std::string_view kDeviceIdSalt = "cardrow/device-id/v1\n";
constexpr const char* kDeviceIdFile = "device-id";

std::string Environment(const std::string& name) {
    Application::EnvironmentLookup lookup;
    {
        std::lock_guard lock(State().mutex);
        lookup = State().environment;
    }
    if (lookup) {
        return lookup(name).value_or(std::string());
    }
    const char* value = std::getenv(name.c_str());
    return value != nullptr ? value : std::string();
}

std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

std::string HomeFolder() {
    std::string home = Environment("HOME");
    if (!home.empty()) {
        return home;
    }
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr) {
        return found->pw_dir;
    }
    return ".";
}

std::string Trimmed(std::string_view text) {
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

std::string DeviceIdFrom(std::string_view source) {
    Sha256 hash;
    hash.Update(kDeviceIdSalt);
    hash.Update(source);
    return Sha256::ToHex(hash.Finish());
}

std::string RandomHex(size_t bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::random_device device;
    std::string out;
    for (size_t i = 0; i < bytes; ++i) {
        const unsigned value = device() & 0xffu;
        out.push_back(kDigits[value >> 4]);
        out.push_back(kDigits[value & 0xfu]);
    }
    return out;
}

// The part of a locale name before its territory, codeset and modifier.
std::string_view LocaleLanguage(std::string_view locale) {
    return locale.substr(0, locale.find_first_of("_-.@"));
}

bool IsAllowedLink(std::string_view url) {
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) {
        return false;
    }
    std::string scheme;
    for (char c : url.substr(0, colon)) {
        scheme.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    const std::string_view rest = url.substr(colon + 1);
    for (char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            return false;
        }
    }
    if (scheme == "http" || scheme == "https") {
        return rest.size() > 2 && rest.substr(0, 2) == "//";
    }
    return scheme == "mailto" && !rest.empty();
}

}  // namespace

void Application::ResetToDefaults() {
    {
        std::lock_guard lock(State().mutex);
        ApplicationState& state = State();
        state.persistentDataPath.clear();
        state.dataPath.clear();
        state.version = CARDROW_VERSION;
        state.platform = RuntimePlatform::LinuxPlayer;
        state.environment = nullptr;
        state.machineIdFiles.clear();
        state.launcher = nullptr;
        state.refreshRate = 60;
        state.vSyncCount = 1;
        state.targetFrameRate = -1;
    }
    quitFlag = false;
}

std::string Application::persistentDataPath() {
    std::string path;
    {
        std::lock_guard lock(State().mutex);
        path = State().persistentDataPath;
    }
    if (path.empty()) {
        // Relative values are invalid by the XDG rules and are ignored.
        const std::string xdg = Environment("XDG_DATA_HOME");
        if (!xdg.empty() && xdg.front() == '/') {
            path = WithoutTrailingSlash(xdg) + "/cardrow";
        } else {
            path = WithoutTrailingSlash(HomeFolder()) + "/.local/share/cardrow";
        }
    }
    CreateDirectories(path);
    return path;
}

void Application::SetPersistentDataPath(std::string path) {
    std::lock_guard lock(State().mutex);
    State().persistentDataPath = WithoutTrailingSlash(std::move(path));
}

std::string Application::dataPath() {
    {
        std::lock_guard lock(State().mutex);
        if (!State().dataPath.empty()) {
            return State().dataPath;
        }
    }
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        return (executable.parent_path() / "data").string();
    }
    return (std::filesystem::current_path(error) / "data").string();
}

void Application::SetDataPath(std::string path) {
    std::lock_guard lock(State().mutex);
    State().dataPath = WithoutTrailingSlash(std::move(path));
}

std::string Application::version() {
    std::lock_guard lock(State().mutex);
    return State().version;
}

void Application::SetVersion(std::string version) {
    std::lock_guard lock(State().mutex);
    State().version = std::move(version);
}

RuntimePlatform Application::platform() {
    std::lock_guard lock(State().mutex);
    return State().platform;
}

void Application::SetPlatform(RuntimePlatform platform) {
    std::lock_guard lock(State().mutex);
    State().platform = platform;
}

bool Application::isEditor() {
    switch (platform()) {
        case RuntimePlatform::LinuxEditor:
        case RuntimePlatform::WindowsEditor:
        case RuntimePlatform::OSXEditor:
            return true;
        default:
            return false;
    }
}

SystemLanguage Application::systemLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"}) {
        std::string value = Environment(name);
        if (std::string_view(name) == "LANGUAGE") {
            // A priority list such as "uk:ru:en"; its first entry is the user's language.
            const size_t start = value.find_first_not_of(':');
            value = start == std::string::npos ? std::string()
                                               : value.substr(start, value.find(':', start) - start);
        }
        const std::string_view language = LocaleLanguage(value);
        if (language.empty() || language == "C" || language == "POSIX") {
            continue;
        }
        return SystemLanguageFromLocale(value);
    }
    return SystemLanguage::English;
}

void Application::SetEnvironmentLookup(EnvironmentLookup lookup) {
    std::lock_guard lock(State().mutex);
    State().environment = std::move(lookup);
}

std::string Application::deviceUniqueIdentifier() {
    std::vector<std::string> files;
    {
        std::lock_guard lock(State().mutex);
        files = State().machineIdFiles;
    }
    if (files.empty()) {
        files = {"/etc/machine-id", "/var/lib/dbus/machine-id"};
    }
    for (const std::string& file : files) {
        const std::string id = Trimmed(ReadAllText(file).value_or(std::string()));
        // systemd writes "uninitialized" until the first boot completes.
        if (!id.empty() && id != "uninitialized") {
            return DeviceIdFrom(id);
        }
    }

    const std::string stored = persistentDataPath() + "/" + kDeviceIdFile;
    std::string id = Trimmed(ReadAllText(stored).value_or(std::string()));
    if (id.empty()) {
        id = RandomHex(32);
        if (!WriteAllText(stored, id + "\n")) {
            Debug::LogWarning("No machine id and the device id could not be stored; it will change");
        }
    }
    return DeviceIdFrom(id);
}

void Application::SetMachineIdFiles(std::vector<std::string> files) {
    std::lock_guard lock(State().mutex);
    State().machineIdFiles = std::move(files);
}

bool Application::OpenURL(std::string_view url) {
    if (url.empty()) {
        Debug::LogWarning("OpenURL: empty link refused");
        return false;
    }
    if (!IsAllowedLink(url)) {
        Debug::LogWarning(
            Debug::Concat("OpenURL: only http, https and mailto links are opened; refused ", url));
        return false;
    }
    Launcher launcher;
    {
        std::lock_guard lock(State().mutex);
        launcher = State().launcher;
    }
    const std::vector<std::string> argv = {"xdg-open", std::string(url)};
    const bool started = launcher ? launcher(argv) : Process::SpawnDetached(argv);
    if (!started) {
        Debug::LogError(Debug::Concat("OpenURL: could not open ", url));
    }
    return started;
}

void Application::SetLauncher(Launcher launcher) {
    std::lock_guard lock(State().mutex);
    State().launcher = std::move(launcher);
}

int Application::refreshRate() {
    std::lock_guard lock(State().mutex);
    return State().refreshRate;
}

void Application::SetRefreshRate(int framesPerSecond) {
    std::lock_guard lock(State().mutex);
    State().refreshRate = framesPerSecond;
}

int Application::vSyncCount() {
    std::lock_guard lock(State().mutex);
    return State().vSyncCount;
}

void Application::SetVSyncCount(int count) {
    std::lock_guard lock(State().mutex);
    State().vSyncCount = count;
}

int Application::targetFrameRate() {
    std::lock_guard lock(State().mutex);
    return State().targetFrameRate;
}

void Application::SetTargetFrameRate(int framesPerSecond) {
    std::lock_guard lock(State().mutex);
    State().targetFrameRate = framesPerSecond;
}

void Application::Quit() {
    quitFlag = true;
}

bool Application::quitRequested() {
    return quitFlag;
}

}  // namespace tessel
