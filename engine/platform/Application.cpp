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

// The settings, each at its default.
struct ApplicationValues {
    std::string persistentDataPath;
    std::string dataPath;
    std::string version;  // empty: the identity's
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    Application::EnvironmentLookup environment;
    std::vector<std::string> machineIdFiles;
    Application::Launcher launcher;
    int refreshRate = 60;
    int vSyncCount = 1;
    int targetFrameRate = -1;
};

struct ApplicationState {
    std::mutex mutex;
    ApplicationValues values;
    ApplicationIdentity identity;
};

ApplicationState& State() {
    static ApplicationState state;
    return state;
}

// A copy of one setting, read under the state's lock.
template <typename T>
T Read(T ApplicationValues::*field) {
    std::lock_guard lock(State().mutex);
    return State().values.*field;
}

template <typename T>
void Write(T ApplicationValues::*field, T value) {
    std::lock_guard lock(State().mutex);
    State().values.*field = std::move(value);
}

std::atomic<bool> quitFlag{false};

constexpr const char* kDeviceIdFile = "device-id";

std::string Environment(const std::string& name) {
    const Application::EnvironmentLookup lookup = Read(&ApplicationValues::environment);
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
    hash.Update(Application::identity().deviceIdSalt);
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
    if (scheme == "https") {
        return rest.size() > 2 && rest.substr(0, 2) == "//";
    }
    return scheme == "mailto" && !rest.empty();
}

}  // namespace

ApplicationIdentity Application::identity() {
    std::lock_guard lock(State().mutex);
    return State().identity;
}

void Application::SetIdentity(ApplicationIdentity identity) {
    std::lock_guard lock(State().mutex);
    State().identity = std::move(identity);
}

void Application::ResetToDefaults() {
    {
        std::lock_guard lock(State().mutex);
        State().values = ApplicationValues{};
    }
    quitFlag = false;
}

std::string Application::persistentDataPath() {
    std::string path = Read(&ApplicationValues::persistentDataPath);
    if (path.empty()) {
        // Relative values are invalid by the XDG rules and are ignored.
        const std::string xdg = Environment("XDG_DATA_HOME");
        if (!xdg.empty() && xdg.front() == '/') {
            path = WithoutTrailingSlash(xdg) + "/" + identity().name;
        } else {
            path = WithoutTrailingSlash(HomeFolder()) + "/.local/share/" + identity().name;
        }
    }
    CreateDirectories(path);
    return path;
}

void Application::SetPersistentDataPath(std::string path) {
    Write(&ApplicationValues::persistentDataPath, WithoutTrailingSlash(std::move(path)));
}

std::string Application::dataPath() {
    if (std::string path = Read(&ApplicationValues::dataPath); !path.empty()) {
        return path;
    }
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        // The build tree keeps the data beside the binary; an installation in ../share/NAME.
        const std::filesystem::path beside = executable.parent_path() / "data";
        const std::filesystem::path installed =
            executable.parent_path().parent_path() / "share" / identity().name;
        if (!std::filesystem::is_directory(beside, error) && std::filesystem::is_directory(installed, error)) {
            return installed.string();
        }
        return beside.string();
    }
    return (std::filesystem::current_path(error) / "data").string();
}

void Application::SetDataPath(std::string path) {
    Write(&ApplicationValues::dataPath, WithoutTrailingSlash(std::move(path)));
}

std::string Application::version() {
    std::string version = Read(&ApplicationValues::version);
    return version.empty() ? identity().version : version;
}

void Application::SetVersion(std::string version) {
    Write(&ApplicationValues::version, std::move(version));
}

RuntimePlatform Application::platform() {
    return Read(&ApplicationValues::platform);
}

void Application::SetPlatform(RuntimePlatform platform) {
    Write(&ApplicationValues::platform, platform);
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
    // As gettext reads them: the locale from LC_ALL, LC_MESSAGES, then LANG, and LANGUAGE's list
    // in front of it only when there is a locale other than C.
    auto named = [](std::string_view value) {
        const std::string_view language = LocaleLanguage(value);
        return !language.empty() && language != "C" && language != "POSIX";
    };
    std::string locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        std::string value = Environment(name);
        if (named(value)) {
            locale = std::move(value);
            break;
        }
    }
    if (locale.empty()) {
        return SystemLanguage::English;
    }
    // A priority list such as "uk:ru:en"; its first entry is the user's language.
    const std::string list = Environment("LANGUAGE");
    const size_t start = list.find_first_not_of(':');
    const std::string first =
        start == std::string::npos ? std::string() : list.substr(start, list.find(':', start) - start);
    return SystemLanguageFromLocale(named(first) ? first : locale);
}

void Application::SetEnvironmentLookup(EnvironmentLookup lookup) {
    Write(&ApplicationValues::environment, std::move(lookup));
}

std::string Application::deviceUniqueIdentifier() {
    std::vector<std::string> files = Read(&ApplicationValues::machineIdFiles);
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
    Write(&ApplicationValues::machineIdFiles, std::move(files));
}

bool Application::OpenURL(std::string_view url) {
    if (url.empty()) {
        Debug::LogWarning("OpenURL: empty link refused");
        return false;
    }
    if (!IsAllowedLink(url)) {
        Debug::LogWarning(Debug::Concat("OpenURL: only https and mailto links are opened; refused ", url));
        return false;
    }
    const Launcher launcher = Read(&ApplicationValues::launcher);
    const std::vector<std::string> argv = {"xdg-open", std::string(url)};
    const bool started = launcher ? launcher(argv) : Process::SpawnDetached(argv);
    if (!started) {
        Debug::LogError(Debug::Concat("OpenURL: could not open ", url));
    }
    return started;
}

void Application::SetLauncher(Launcher launcher) {
    Write(&ApplicationValues::launcher, std::move(launcher));
}

int Application::refreshRate() {
    return Read(&ApplicationValues::refreshRate);
}

void Application::SetRefreshRate(int framesPerSecond) {
    Write(&ApplicationValues::refreshRate, framesPerSecond);
}

int Application::vSyncCount() {
    return Read(&ApplicationValues::vSyncCount);
}

void Application::SetVSyncCount(int count) {
    Write(&ApplicationValues::vSyncCount, count);
}

int Application::targetFrameRate() {
    return Read(&ApplicationValues::targetFrameRate);
}

void Application::SetTargetFrameRate(int framesPerSecond) {
    Write(&ApplicationValues::targetFrameRate, framesPerSecond);
}

void Application::Quit() {
    quitFlag = true;
}

bool Application::quitRequested() {
    return quitFlag;
}

void Application::CancelQuit() {
    quitFlag = false;
}

}  // namespace tessel
