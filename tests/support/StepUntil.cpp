/*
 * Tests the condition before each step, so one that already holds costs no frame.
 */
#include "support/StepUntil.h"

#include <thread>

namespace testing_support {

bool StepUntil(tessel::Engine& engine, const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < until) {
        engine.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Asked again because the last step may have fulfilled it just as time ran out.
    return done();
}

}  // namespace testing_support
