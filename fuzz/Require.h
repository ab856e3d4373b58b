#pragma once

#include <cstdlib>

// A property every input must keep: the fuzzer stops at the first input that breaks it, and keeps
// that input.
inline void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}
