// Any text as the data of the backend's answer to a profile synchronisation. What it reads must be
// in the ranges the profile applies, and text that is not a JSON object must be named in a warning.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

#include "backend/SyncAnswer.h"
#include "fuzz/Require.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const SyncAnswer answer = SyncAnswer::Read(text);
    Require(answer.action.empty() || answer.action == "registerUser" || answer.action == "getUserData");
    if (answer.id) {
        Require(answer.action == "registerUser" && *answer.id >= 1);
    }
    if (answer.delivery) {
        Require(answer.action == "getUserData");
        Require(!answer.delivery->number || *answer.delivery->number >= 1);
    }
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (!document.is_object()) {
        Require(answer.action.empty() && answer.warnings.size() == 1);
    }
    return 0;
}
