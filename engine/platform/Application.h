#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/ApplicationIdentity.h"
#include "engine/platform/RuntimePlatform.h"
#include "engine/platform/SystemLanguage.h"

namespace tessel {

// The running application and the device it runs on. Every setter exists for the start-up code
// (command-line options, the render backend) and for tests; state is shared by all threads.
class Application {
public:
    // Reads one environment variable; empty when it is not set.
    using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;
    // Starts a program from its argument vector; false when it could not be started.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

    Application() = delete;

    // Restores every setting below to its default and clears the quit request. The identity stays.
    static void ResetToDefaults();

    // Who the program is; the engine's defaults until the program sets its own.
    static ApplicationIdentity identity();
    static void SetIdentity(ApplicationIdentity identity);

    // Writable folder that outlives the application, without a trailing slash: the override if one
    // is set, else $XDG_DATA_HOME/NAME, else $HOME/.local/share/NAME, NAME being the identity's name.
    // Created when missing.
    static std::string persistentDataPath();
    // An empty path removes the override (the --data-dir option sets it).
    static void SetPersistentDataPath(std::string path);
    // The player's settings folder: the persistent data path's override when one is set (one
    // folder then holds everything), else $XDG_CONFIG_HOME/NAME, else $HOME/.config/NAME.
    // Created when missing.
    static std::string configPath();
    // The folder of the program's log, as configPath(), with $XDG_STATE_HOME and
    // $HOME/.local/state.
    static std::string statePath();
    // Where pictures the player takes go: the persistent data path's override when one is set,
    // else the desktop's Pictures folder as xdg-user-dir PICTURES names it (XDG_PICTURES_DIR in
    // $XDG_CONFIG_HOME/user-dirs.dirs), else $HOME/Pictures. Created when missing.
    static std::string picturesPath();

    // Read-only folder of installed assets, without a trailing slash; by default the folder "data"
    // beside the running executable, or, where there is none, ../share/games/NAME or ../share/NAME
    // from the executable's folder (an installation under a prefix), NAME being the identity's name.
    static std::string dataPath();
    // An empty path restores the default.
    static void SetDataPath(std::string path);

    // The identity's version unless SetVersion replaced it.
    static std::string version();
    static void SetVersion(std::string version);

    static RuntimePlatform platform();
    static void SetPlatform(RuntimePlatform platform);
    // True when the platform is one of the editor kinds.
    static bool isEditor();

    // The device's languages in the order gettext tries them: none under the C locale (the first
    // of LC_ALL, LC_MESSAGES and LANG that is set, unset counting as C); else the entries of
    // LANGUAGE when it names any, else the locale's language. Entries outside the list of
    // languages are left out, so the result may be empty: the untranslated texts.
    static std::vector<SystemLanguage> systemLanguages();
    // The first of systemLanguages(); when there is none, English under the C locale and Unknown
    // for a desktop whose languages are all outside the list.
    static SystemLanguage systemLanguage();
    // Replaces the process environment for every read this class makes; null restores it.
    static void SetEnvironmentLookup(EnvironmentLookup lookup);

    // A stable 64-digit hexadecimal identifier of this device, derived from the machine id but not
    // revealing it. Without a machine id, a random id kept in the persistent data folder is used.
    static std::string deviceUniqueIdentifier();
    // The files tried in order for the machine id; an empty list restores the system's files.
    static void SetMachineIdFiles(std::vector<std::string> files);

    // Opens an https or mailto link, or a file link to a file among the installed assets
    // (dataPath()), with the desktop's handler (xdg-open), the link its one argument. Other links,
    // plain http and other files included, are refused with a warning. False when refused or the
    // handler could not be started.
    static bool OpenURL(std::string_view url);
    // "file:///..." for an absolute path, bytes other than letters, digits and "/-._~" escaped.
    static std::string FileLink(const std::string& path);
    // Replaces the program starter used by OpenURL; null restores Process::SpawnDetached.
    static void SetLauncher(Launcher launcher);

    // Display refresh rate in frames a second, as reported by the render backend.
    static int refreshRate();
    static void SetRefreshRate(int framesPerSecond);
    // Number of display refreshes a frame waits for; 0 turns vertical synchronisation off.
    static int vSyncCount();
    static void SetVSyncCount(int count);
    // Frames a second the frame loop aims for when vertical synchronisation is off; -1 for no limit.
    static int targetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);

    // True for an existing regular file (or a link to one).
    static bool FileExists(const std::string& path);
    // Copies the file, replacing the target. The target is either the complete copy or left as it was.
    static bool CopyFile(const std::string& from, const std::string& to);
    // The file's whole content; empty when it cannot be read.
    static std::optional<std::string> ReadAllText(const std::string& path);
    // Writes the file, replacing it. The file is either the complete text or left as it was.
    static bool WriteAllText(const std::string& path, std::string_view text);
    // Creates the folder and its missing parents; true when it exists afterwards.
    static bool CreateDirectories(const std::string& path);
    // Why no file can be created in the folder, found by trying (so it holds for any user); empty
    // when one can.
    static std::optional<std::string> FolderWriteProblem(const std::string& folder);
    // Why the existing file cannot be opened for writing, found by trying; empty when it can.
    static std::optional<std::string> FileWriteProblem(const std::string& path);

    // Asks the frame loop to end after the current frame.
    static void Quit();
    static bool quitRequested();
    // Takes back a quit asked for that the frame loop has not acted on yet.
    static void CancelQuit();
};

}  // namespace tessel
