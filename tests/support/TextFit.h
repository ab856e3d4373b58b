#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Font.h"

namespace testing_support {

// The labels under root, shown or hidden (a hidden one may be shown later), whose text, laid out in
// their box as the renderer lays it out with room for an inline icon after it, runs out of the box:
// "<object name>: <text>" each.
std::vector<std::string> OverflowingTexts(tessel::Object& root, const tessel::Font& font);

}  // namespace testing_support
