#pragma once

#include <cstdint>
#include <string>

// The managers of the globals scene that the table calls: the audio manager and the player
// profile. Each call does nothing when the manager is not registered (a table without the globals
// scene, as in some tests).
class TableServices {
public:
    // The localized text of the key, or `fallback` when the localization lacks it.
    static std::string Text(const std::string& key, const std::string& fallback);
    // Plays a one-shot sound by name.
    static void PlaySound(const std::string& name);
    // The profile's records check after a round.
    static void CheckingForRecords();
    // The profile's record of a finished match.
    static void RecordMatchResult(int32_t money, int32_t rounds, int32_t duration, int32_t winnerId);
};
