/*
 * Passes the body's exit code through unchanged; the second handler catches thrown values that do
 * not derive from std::exception, which carry no message.
 */
#include "app/Guarded.h"

#include <exception>
#include <string>

#include "engine/core/Debug.h"

namespace cardrow {

int RunGuarded(const std::function<int()>& body) {
    try {
        return body();
    } catch (const std::exception& e) {
        tessel::Debug::LogError(std::string("Unhandled exception: ") + e.what());
    } catch (...) {
        tessel::Debug::LogError("Unhandled exception of an unknown type");
    }
    return 1;
}

}  // namespace cardrow
