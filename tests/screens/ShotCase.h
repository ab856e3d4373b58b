#pragma once

#include <ostream>

#include "engine/platform/SystemLanguage.h"

namespace screens_test {

// One language of the offscreen pictures, named in the pictures' files and the tests' names.
struct ShotCase {
    const char* name;
    tessel::SystemLanguage language;
};

inline void PrintTo(const ShotCase& c, std::ostream* os) {
    *os << c.name;
}

}  // namespace screens_test
