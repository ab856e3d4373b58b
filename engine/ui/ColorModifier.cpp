/*
 * Recolours one colour by converting it to hue, saturation and value, adjusting those, and
 * converting back. The result depends only on the argument and the three fields.
 */
#include "engine/ui/ColorModifier.h"

#include <algorithm>
#include <cmath>

namespace tessel {

Color ColorModifier::Apply(Color c) const {
    float maxC = std::max({c.r, c.g, c.b});
    float minC = std::min({c.r, c.g, c.b});
    float delta = maxC - minC;
    float h = 0.0f;
    if (delta > 0.0f) {
        if (maxC == c.r) {
            h = 60.0f * std::fmod((c.g - c.b) / delta, 6.0f);
        } else if (maxC == c.g) {
            h = 60.0f * ((c.b - c.r) / delta + 2.0f);
        } else {
            h = 60.0f * ((c.r - c.g) / delta + 4.0f);
        }
    }
    float s = maxC > 0.0f ? delta / maxC : 0.0f;
    float v = maxC;

    h = std::fmod(h + hue, 360.0f);
    // fmod keeps the sign, so -30 degrees becomes 330 and the sector below cannot be negative.
    if (h < 0.0f) {
        h += 360.0f;
    }
    s = std::clamp(s * saturation, 0.0f, 1.0f);
    v = std::clamp(v * value, 0.0f, 1.0f);

    float chroma = v * s;
    float x = chroma * (1.0f - std::fabs(std::fmod(h / 60.0f, 2.0f) - 1.0f));
    float m = v - chroma;
    float r = 0, g = 0, b = 0;
    // Adding 360 to a tiny negative hue can round to 360 itself; the remainder turns that sector 6
    // into 0. Pure red shifted by 120 lands in sector 2 with x = 0, which is green.
    switch (static_cast<int>(h / 60.0f) % 6) {
        case 0:
            r = chroma, g = x;
            break;
        case 1:
            r = x, g = chroma;
            break;
        case 2:
            g = chroma, b = x;
            break;
        case 3:
            g = x, b = chroma;
            break;
        case 4:
            r = x, b = chroma;
            break;
        default:
            r = chroma, b = x;
            break;
    }
    return {r + m, g + m, b + m, c.a};
}

}  // namespace tessel
