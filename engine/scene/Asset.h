#pragma once

#include <string>

namespace tessel {

// Base of everything Resources hands out: sprites, sheets, controllers, audio clips.
class Asset {
public:
    virtual ~Asset() = default;
    std::string name;
};

}  // namespace tessel
