#pragma once

#include <string>

#include "engine/platform/SystemLanguage.h"

// One language substitution rule: a device language the game has no texts for, and the language
// shown instead (Ukrainian and Belarusian devices get Russian, say).
class LangSubstitute {
public:
    std::string name;  // label of the rule for readers of the scene data; not used in logic
    tessel::SystemLanguage invalidLanguage = tessel::SystemLanguage::Unknown;
    tessel::SystemLanguage validLanguage = tessel::SystemLanguage::English;
};
