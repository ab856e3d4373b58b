#pragma once

#include <cstdint>
#include <string>

class DataManager;

// What the game's windows reach through the registry. Each call does without a manager that is
// not registered (a window opened without the globals scene, as in some tests).
class WindowServices {
public:
    // The metrics store, or nullptr.
    static DataManager* Metrics();
    // A named variable truncated to an integer; 0 without the store, or when it cannot be read.
    static int32_t ReadInt(const std::string& name);
    // Writes a named variable; nothing without the store. A store that takes no more writes (a
    // full disk, a file of another user) has told the player already: the log says what was not
    // kept, and the game plays on.
    static void Write(const std::string& name, int32_t value);
    // Adds 1 to a counter, which stays at the top of the 32-bit range once it gets there.
    static void Increment(const std::string& name);
    // The localized text of the key, or `fallback` when the localization lacks it.
    static std::string Text(const std::string& key, const std::string& fallback);
    // Plays a one-shot sound by name.
    static void PlaySound(const std::string& name);
    // Asks the ads agent for an interstitial advert.
    static void ShowInterstitial();
    // Flags an interrupted match for the menu (the profile's checkInterrupted).
    static void MarkInterrupted();
    // Replaces the current scene by the named one at once, without a loading screen.
    static void LoadSceneDirectly(const std::string& name);
};
