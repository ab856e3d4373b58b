/*
 * Stores the table's speed as a word in the settings file and turns it into the factor the table
 * runs by. No choice is cached here: Read and Write each go through a SettingsFile of their own.
 */
#include "game/GameSpeed.h"

#include "engine/core/Debug.h"
#include "engine/platform/SettingsFile.h"

namespace {

constexpr const char* kMember = "game_speed";

}  // namespace

namespace GameSpeeds {

GameSpeed Read() {
    const tessel::SettingsFile file = tessel::SettingsFile::InConfigFolder();
    const nlohmann::json value = file.Get(kMember);
    if (value == "fast") {
        return GameSpeed::Fast;
    }
    // A missing member comes back as null and means normal speed without a warning. The match is
    // exact, so "Fast" or the number 2 is logged and then played as normal.
    if (!value.is_null() && value != "normal") {
        tessel::Debug::LogWarning("Settings file " + file.path() +
                                  ": \"game_speed\" is neither \"normal\" nor "
                                  "\"fast\"; the table plays at normal speed");
    }
    return GameSpeed::Normal;
}

bool Write(GameSpeed speed) {
    return tessel::SettingsFile::InConfigFolder().Set(kMember, Name(speed));
}

float Factor(GameSpeed speed) {
    return speed == GameSpeed::Fast ? kFastFactor : 1.0f;
}

std::string Name(GameSpeed speed) {
    return speed == GameSpeed::Fast ? "fast" : "normal";
}

}  // namespace GameSpeeds
