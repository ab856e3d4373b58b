#pragma once

#include <string>
#include <vector>

#include "engine/scene/Asset.h"

// A data asset listing the languages the application is localized into (by name). Kept for the
// scene data; nothing in the game reads it.
class AppLocalization : public tessel::Asset {
public:
    std::vector<std::string> languages;
};
