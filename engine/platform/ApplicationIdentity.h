#pragma once

#include <string>

namespace tessel {

// Who the running program is. The program sets it once at start-up (Application::SetIdentity);
// the engine's own defaults name no product.
struct ApplicationIdentity {
    // Name of the data folder under $XDG_DATA_HOME.
    std::string name = "tessel";
    std::string version = "0.0.0";
    // Mixed into the device id, so that ids cannot be matched against other programs' ids. Changing
    // it changes every device's id.
    std::string deviceIdSalt = "tessel/device-id/v1\n";
    // Environment variable that may name the font file; empty when the program reads none.
    std::string fontVariable;
};

}  // namespace tessel
