#pragma once

#include <functional>

namespace cardrow {

// Runs the program's body; an exception that escapes it is logged as an error and gives exit code 1.
int RunGuarded(const std::function<int()>& body);

}  // namespace cardrow
