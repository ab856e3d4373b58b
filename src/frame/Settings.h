#pragma once

#include <string>

#include "engine/core/Behaviour.h"

// Fixed game settings; the globals scene may override the defaults.
class Settings : public tessel::Behaviour {
public:
    // Version label the profile synchronisation sends to the backend as game_version.
    std::string appVersion = "1.0.0/ru";
};
