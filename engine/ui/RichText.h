#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/ui/FontStyle.h"
#include "engine/ui/TextRun.h"

namespace tessel {

// The mark-up of text labels. Tags, case-insensitive:
//   <b>…</b>                      bold
//   <color=#rrggbb>…</color>      also #rrggbbaa, #rgb, #rgba, a quoted value, or a name
//                                 (black, blue, green, grey, orange, purple, red, white, yellow)
//   <sprite="Sheet" index=N>      an inline sprite; also <sprite=N>, <sprite name="Name">,
//                                 <sprite="Sheet" name="Name">, and tint=1 to take the text colour
// Tags nest. Anything else that looks like a tag, a closing tag with nothing open, or a tag with a
// value that does not parse stays in the text as written.
class RichText {
public:
    // The runs of the text, neighbouring characters of the same look merged into one run.
    static std::vector<TextRun> Parse(std::string_view text, Color baseColor, FontStyle baseStyle);
    // The text without its tags (inline sprites drop out), as a label shows its characters.
    static std::string StripTags(std::string_view text);
    // A colour value as tags write it: #rrggbb, #rrggbbaa, #rgb, #rgba or a name.
    static std::optional<Color> ParseColor(std::string_view value);
};

}  // namespace tessel
