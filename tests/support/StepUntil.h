#pragma once

#include <chrono>
#include <functional>

#include "engine/loop/Engine.h"

namespace testing_support {

// Steps frames until done() holds or `limit` of real time has passed, a millisecond's sleep between
// them, and says whether done() holds: for work on a thread of its own (the house adverts', say),
// which a loaded machine may run late however many frames the fixed clock steps meanwhile.
bool StepUntil(tessel::Engine& engine, const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(5));

}  // namespace testing_support
