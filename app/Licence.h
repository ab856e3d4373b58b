#pragma once

namespace cardrow {

// The game's licence, the LICENSE file at the root of its sources, as --version prints it.
const char* LicenceText();

}  // namespace cardrow
