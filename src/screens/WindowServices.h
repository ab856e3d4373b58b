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
    // A named variable truncated to an integer; 0 without the store.
    static int32_t ReadInt(const std::string& name);
    // Writes a named variable; nothing without the store.
    static void Write(const std::string& name, int32_t value);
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
