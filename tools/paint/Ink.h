#pragma once

#include <memory>
#include <string>

#include "engine/render/Font.h"
#include "engine/scene/Texture2D.h"

namespace paint {

// The text's coverage (in the alpha channel, white elsewhere) cut to its ink and squeezed sideways
// by widthFactor. Throws std::runtime_error when the font draws nothing for it.
std::shared_ptr<tessel::Texture2D> Ink(const tessel::Font& font, const std::string& text,
                                       tessel::Font::Style style, int pixelSize, float widthFactor = 1.0f);

}  // namespace paint
