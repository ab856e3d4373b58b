/*
 * Holds the process-wide settings and identity behind one mutex and works out folders, languages,
 * the device id and link permission from them on request. Setters store a value through Write, and
 * getters copy it out through Read. Derived answers are computed again at each call, so a changed
 * override or environment lookup takes effect at once. Environment reads go through one helper,
 * which lets an installed lookup stand in for the process environment. The mutex is not recursive,
 * so code holding it must not call back into Application; the quit request is an atomic flag
 * outside it.
 */
#include "engine/platform/Application.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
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

// The identity sits outside ApplicationValues so that ResetToDefaults can replace all the values
// at once and leave it alone.
struct ApplicationState {
    std::mutex mutex;
    ApplicationValues values;
    ApplicationIdentity identity;
};

// Built on first use, so a call made during static initialisation of another source file finds it
// ready, and C++ makes that first use thread-safe.
ApplicationState& State() {
    static ApplicationState state;
    return state;
}

// A copy of one setting, read under the state's lock.
template <typename T>
T Read(T ApplicationValues::*field) {
    // Returning a copy lets callers run a stored function after the lock is gone. Called under the
    // lock, a lookup that asked for any setting would deadlock.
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

// An installed lookup replaces the process environment completely: a name it does not know gives
// an empty string, with no second try at getenv. Unset and empty variables look the same to
// callers.
std::string Environment(const std::string& name) {
    const Application::EnvironmentLookup lookup = Read(&ApplicationValues::environment);
    if (lookup) {
        return lookup(name).value_or(std::string());
    }
    const char* value = std::getenv(name.c_str());
    return value != nullptr ? value : std::string();
}

// Keeps a lone "/" as the root: "/srv/data//" becomes "/srv/data" and "///" becomes "/". An empty
// path stays empty, which the path setters rely on to remove an override.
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
    // sysconf gives -1 when the system states no limit, hence the fixed size as a fallback.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r also returns 0 when the user has no entry and then leaves found null, so both are
    // tested. The strings of entry lie in buffer; the return value copies the folder before buffer
    // is destroyed.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr) {
        return found->pw_dir;
    }
    return ".";
}

std::string Trimmed(std::string_view text) {
    // The cast matters because isspace is undefined for negative values, which a plain char above
    // 0x7f can be.
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

// The salt goes into the hash before the source. Changing that order, or what callers pass as
// source, changes the id of every device.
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
        // One byte gives two digits, high half first: 0xa7 becomes "a7", so 32 bytes make 64
        // characters.
        const unsigned value = device() & 0xffu;
        out.push_back(kDigits[value >> 4]);
        out.push_back(kDigits[value & 0xfu]);
    }
    return out;
}

// The part of a locale name before its territory, codeset and modifier.
std::string_view LocaleLanguage(std::string_view locale) {
    // When no separator is found the count is npos and the whole name is kept. "pt_BR.UTF-8" gives
    // "pt", "C.UTF-8" gives "C" and an empty name stays empty.
    return locale.substr(0, locale.find_first_of("_-.@"));
}

// Decides by scheme, compared in lower case, and refuses whatever matches no branch. A link needs
// at least one character before its first colon.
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
    // The whole link is checked, not just the scheme, so a line break or other control byte
    // anywhere refuses it.
    for (char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            return false;
        }
    }
    if (scheme == "https") {
        return rest.size() > 2 && rest.substr(0, 2) == "//";
    }
    if (scheme == "file") {
        // Only what the installation itself ships, named plainly: a page of the game's own.
        const std::string assets = Application::dataPath() + "/";
        // The slash at the end of assets ends the prefix at a folder boundary, so with assets in
        // /opt/data a link into /opt/data-old does not match. The link must spell the folder
        // exactly as FileLink escapes it.
        const std::string prefix = Application::FileLink(assets);
        if (url.substr(0, prefix.size()) != prefix || url.find("..") != std::string_view::npos) {
            return false;
        }
        const std::string_view name = url.substr(prefix.size());
        // Since '%' is not among the accepted characters, the name holds no escapes and can be
        // appended to the folder undecoded for the file test.
        const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '/' || c == '-' || c == '.' ||
                   c == '_';
        });
        std::error_code error;
        // all_of is true for an empty name, so that case needs its own test.
        return plain && !name.empty() && std::filesystem::is_regular_file(assets + std::string(name), error);
    }
    return scheme == "mailto" && !rest.empty();
}

}  // namespace

std::string Application::FileLink(const std::string& path) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string link = "file://";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            link.push_back(c);
        } else {
            link += {'%', kDigits[byte >> 4], kDigits[byte & 0xf]};
        }
    }
    return link;
}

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
        // Assigning a fresh object takes the defaults from the member initialisers, so a setting
        // added to ApplicationValues is reset without a change here.
        State().values = ApplicationValues{};
    }
    quitFlag = false;
}

namespace {

// The override, else $VARIABLE/NAME, else $HOME/fallback/NAME; created when missing.
std::string XdgFolder(const char* variable, const char* fallback) {
    // The override is used as it stands, without the application's name, so the data, config and
    // state folders become one.
    std::string path = Read(&ApplicationValues::persistentDataPath);
    if (path.empty()) {
        // Relative values are invalid by the XDG rules and are ignored.
        const std::string xdg = Environment(variable);
        if (!xdg.empty() && xdg.front() == '/') {
            // With the variable at "/srv/d/" and the name "tessel" this gives "/srv/d/tessel".
            path = WithoutTrailingSlash(xdg) + "/" + Application::identity().name;
        } else {
            path = WithoutTrailingSlash(HomeFolder()) + "/" + fallback + "/" + Application::identity().name;
        }
    }
    // A failure is logged there and the path is returned all the same; callers learn of it when
    // they use the folder.
    Application::CreateDirectories(path);
    return path;
}

}  // namespace

std::string Application::persistentDataPath() {
    return XdgFolder("XDG_DATA_HOME", ".local/share");
}

std::string Application::configPath() {
    return XdgFolder("XDG_CONFIG_HOME", ".config");
}

std::string Application::statePath() {
    return XdgFolder("XDG_STATE_HOME", ".local/state");
}

std::string Application::picturesPath() {
    std::string path = Read(&ApplicationValues::persistentDataPath);
    const std::string home = WithoutTrailingSlash(HomeFolder());
    if (path.empty()) {
        // Lines such as XDG_PICTURES_DIR="$HOME/Pictures": a path, absolute or from $HOME.
        const std::string xdg = Environment("XDG_CONFIG_HOME");
        const std::string config = !xdg.empty() && xdg.front() == '/' ? xdg : home + "/.config";
        const std::string dirs = ReadAllText(config + "/user-dirs.dirs").value_or("");
        const std::string key = "\nXDG_PICTURES_DIR=\"";
        // The added newline lets the key match on the first line too. Because the key begins with
        // a newline, a line starting with "#" is not taken for the entry.
        const std::string text = "\n" + dirs;
        if (const size_t at = text.find(key); at != std::string::npos) {
            const size_t start = at + key.size();
            // Without a closing quote the count is huge and substr stops at the end of the text;
            // the newline test below then refuses a value that ran into another line.
            std::string value = text.substr(start, text.find('"', start) - start);
            if (value.rfind("$HOME", 0) == 0) {
                // Drops the five characters of "$HOME": with home "/home/p", "$HOME/Pictures"
                // becomes "/home/p/Pictures".
                value = home + value.substr(5);
            }
            if (!value.empty() && value.front() == '/' && value.find('\n') == std::string::npos) {
                path = WithoutTrailingSlash(value);
            }
        }
        if (path.empty()) {
            path = home + "/Pictures";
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
        // The build tree keeps the data beside the binary; an installation in ../share/games/NAME,
        // as Debian keeps games' data, or in ../share/NAME.
        const std::filesystem::path beside = executable.parent_path() / "data";
        const std::filesystem::path share = executable.parent_path().parent_path() / "share";
        // For /usr/games/app, beside is /usr/games/data and share is /usr/share, so
        // /usr/share/games/NAME is tried before /usr/share/NAME. If no candidate exists, beside is
        // returned anyway, so the result may name a missing folder.
        if (!std::filesystem::is_directory(beside, error)) {
            for (const auto& installed : {share / "games" / identity().name, share / identity().name}) {
                if (std::filesystem::is_directory(installed, error)) {
                    return installed.string();
                }
            }
        }
        return beside.string();
    }
    // Reached when the link to the executable cannot be read; the answer then depends on the
    // current folder.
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

namespace {

// The device's languages as systemLanguages() gives them; named is false under the C locale.
std::vector<SystemLanguage> LanguagesFromEnvironment(bool& named) {
    // As gettext reads them: the locale is the first of LC_ALL, LC_MESSAGES and LANG that is set;
    // under the C locale nothing is translated, and otherwise LANGUAGE, when set, lists the
    // languages in order of preference in place of the locale's own.
    std::string locale;
    // A variable set to an empty string counts as unset and the next one is tried.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = Environment(name);
        if (!locale.empty()) {
            break;
        }
    }
    const std::string_view localeLanguage = LocaleLanguage(locale);
    // Only the language part is compared, so "C.UTF-8" is the C locale as well. LANGUAGE is not
    // consulted in that case.
    named = !localeLanguage.empty() && localeLanguage != "C" && localeLanguage != "POSIX";
    if (!named) {
        return {};
    }
    std::vector<SystemLanguage> languages;
    const std::string list = Environment("LANGUAGE");
    // For "de:fr" the entries start at 0 and 3; after the last one start becomes 6, past the size
    // of 5, and the loop ends.
    for (size_t start = 0; start < list.size();) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) {
            end = list.size();
        }
        const SystemLanguage language =
            SystemLanguageFromLocale(std::string_view(list).substr(start, end - start));
        // If two entries map to one language, the earlier place in the order is kept.
        if (language != SystemLanguage::Unknown &&
            std::find(languages.begin(), languages.end(), language) == languages.end()) {
            languages.push_back(language);
        }
        start = end + 1;
    }
    // The locale's own language is used when LANGUAGE is empty or holds nothing but colons. A list
    // naming only unknown languages does not fall back to it, and the result stays empty.
    if (list.find_first_not_of(':') == std::string::npos &&
        SystemLanguageFromLocale(locale) != SystemLanguage::Unknown) {
        languages.push_back(SystemLanguageFromLocale(locale));
    }
    return languages;
}

}  // namespace

std::vector<SystemLanguage> Application::systemLanguages() {
    bool named = false;
    return LanguagesFromEnvironment(named);
}

SystemLanguage Application::systemLanguage() {
    bool named = false;
    const std::vector<SystemLanguage> languages = LanguagesFromEnvironment(named);
    if (languages.empty()) {
        // An empty list has two causes, and named tells them apart: no language chosen at all, or
        // chosen ones that the engine does not list.
        return named ? SystemLanguage::Unknown : SystemLanguage::English;
    }
    return languages.front();
}

void Application::SetEnvironmentLookup(EnvironmentLookup lookup) {
    Write(&ApplicationValues::environment, std::move(lookup));
}

// Takes the first usable machine id and otherwise a random id kept on disk. Both pass through
// DeviceIdFrom, so the raw id is not what callers get.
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
    // A file with nothing but white space counts as missing and is written anew.
    if (id.empty()) {
        id = RandomHex(32);
        // If storing fails, the new id still serves this call, but the next call finds no file and
        // makes another.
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
    // The launcher was copied out beforehand, so it runs without the settings lock and may use
    // Application itself.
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

// Only raises the flag; the frame loop has to poll quitRequested. Requests are not counted, so one
// CancelQuit withdraws any number of them.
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
