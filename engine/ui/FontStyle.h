#pragma once

namespace tessel {

enum class FontStyle { Normal, Bold };

}  // namespace tessel
