#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Font.h"

namespace testing_support {

// The active labels under root whose text, laid out in their box as the renderer lays it out, runs
// out of the box: "<object name>: <text>" each.
std::vector<std::string> OverflowingTexts(tessel::Object& root, const tessel::Font& font);

}  // namespace testing_support
