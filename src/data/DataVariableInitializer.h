#pragma once

#include <string>

// One declared variable of a store with its default value, written when the table lacks the name.
struct DataVariableInitializer {
    std::string name;
    float number = 0;
    std::string text;
};
