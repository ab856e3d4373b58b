#pragma once

#include <string>
#include <vector>

namespace Vare::JSONList {

// A list of texts; unlike the other JSON lists it neither reads nor writes JSON.
class String : public std::vector<std::string> {};

}  // namespace Vare::JSONList
