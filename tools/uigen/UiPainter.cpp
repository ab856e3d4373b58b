#include "UiPainter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "paint/Ink.h"
#include "paint/Shape.h"
#include "paint/SuitPip.h"
#include "scenes/Palette.h"

namespace uigen {

namespace {

using paint::Canvas;
using paint::Point;
using paint::Shape;
using tessel::Color;

constexpr float kUnit = static_cast<float>(UiPainter::kScale);
constexpr float kPi = 3.14159265f;

Color WithAlpha(Color c, float a) {
    c.a *= a;
    return c;
}

float Smooth(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// How much of a pixel at signed distance d (pixels) the figure covers.
float Coverage(float d) {
    return std::clamp(0.5f - d, 0.0f, 1.0f);
}

// Paints over the whole canvas what shade(d, x, y) gives at each point, d being the distance to the
// figure's outline (negative inside). Shading by distance alone keeps a sliced picture whole.
void Shade(Canvas& canvas, const Shape& shape, const std::function<Color(float d, float x, float y)>& shade) {
    canvas.Paint(0, 0, canvas.width() - 1, canvas.height() - 1, 2, [&](float x, float y) {
        return shade(shape.SignedDistance({x, y}), x, y);
    });
}

// A rounded rectangle turned by angle (radians) about its centre.
Shape TurnedCard(Point centre, float width, float height, float radius, float angle) {
    constexpr int kCornerSteps = 12;
    std::vector<Point> outline;
    const Point corners[4] = {{width / 2 - radius, -height / 2 + radius},
                              {width / 2 - radius, height / 2 - radius},
                              {-width / 2 + radius, height / 2 - radius},
                              {-width / 2 + radius, -height / 2 + radius}};
    for (int corner = 0; corner < 4; ++corner) {
        const float start = -kPi / 2 + kPi / 2 * static_cast<float>(corner);
        for (int i = 0; i <= kCornerSteps; ++i) {
            const float a = start + kPi / 2 * static_cast<float>(i) / kCornerSteps;
            const Point p{corners[corner].x + radius * std::cos(a), corners[corner].y + radius * std::sin(a)};
            outline.push_back({centre.x + p.x * std::cos(angle) - p.y * std::sin(angle),
                               centre.y + p.x * std::sin(angle) + p.y * std::cos(angle)});
        }
    }
    Shape shape;
    shape.AddPolygon(std::move(outline));
    return shape;
}

// The window frame: a soft shadow a little below, a deep-gold hairline, a gold rim lit along its
// middle, and the panel with a faint glow inside the rim.
UiPicture Window() {
    const float shadow = UiPainter::kWindowShadow * kUnit;
    const float radius = 28 * kUnit;
    const float rim = 6 * kUnit;
    const float side = 2 * (shadow + radius + 6 * kUnit) + 8 * kUnit;
    Canvas canvas(static_cast<int>(side), static_cast<int>(side), Palette::kPanel);
    const Shape panel = paint::RoundedRect(shadow, shadow, side - shadow, side - shadow, radius);
    const Shape cast =
        paint::RoundedRect(shadow, shadow + 6 * kUnit, side - shadow, side - shadow + 6 * kUnit, radius);
    Shade(canvas, cast, [&](float d, float, float) {
        return WithAlpha(Palette::kShadow, 1 - Smooth(-6 * kUnit, 18 * kUnit, d));
    });
    Shade(canvas, panel, [&](float d, float, float) {
        const float depth = -d;
        Color c;
        if (depth < 1.5f * kUnit) {
            c = Palette::kGoldDeep;
        } else if (depth < rim) {
            const float t = (depth - 1.5f * kUnit) / (rim - 1.5f * kUnit);
            c = Color::Lerp(Palette::kGoldDark, Palette::kGoldLight, 1 - std::abs(2 * t - 1));
            c = Color::Lerp(c, Palette::kGold, 0.35f);
        } else if (depth < rim + 1.5f * kUnit) {
            c = Palette::kGoldDeep;
        } else {
            c = Color::Lerp(Palette::kPanelLight, Palette::kPanel, Smooth(0, 20 * kUnit, depth - rim));
        }
        return WithAlpha(c, Coverage(d));
    });
    const float keep = shadow + radius + 6 * kUnit;
    return {"Window", std::move(canvas), {keep, keep, keep, keep}};
}

// A white box with a slightly darker edge, for rows, fields and inner panels; its image tints it.
UiPicture Inset() {
    const float radius = 12 * kUnit;
    const float side = 2 * (radius + 4 * kUnit) + 8 * kUnit;
    Canvas canvas(static_cast<int>(side), static_cast<int>(side), Color::white());
    const Shape box = paint::RoundedRect(0.5f, 0.5f, side - 0.5f, side - 0.5f, radius);
    Shade(canvas, box, [&](float d, float, float) {
        const Color edge = Color::FromBytes(150, 160, 154);
        const Color c = Color::Lerp(edge, Color::white(), Smooth(0.5f * kUnit, 3 * kUnit, -d));
        return WithAlpha(c, Coverage(d));
    });
    const float keep = radius + 4 * kUnit;
    return {"Inset", std::move(canvas), {keep, keep, keep, keep}};
}

struct ButtonColours {
    Color face;
    Color light;
    Color lip;
    Color edge;
};

// A raised button: a face over a darker lip along its bottom, a light band under its top edge. A
// pressed one sits lower on a thinner lip and a shade darker.
UiPicture Button(const std::string& name, const ButtonColours& colours, bool pressed) {
    const float radius = 22 * kUnit;
    const float lip = (pressed ? 2 : 6) * kUnit;
    const float sink = (pressed ? 4 : 0) * kUnit;
    const float width = 2 * (radius + 4 * kUnit) + 8 * kUnit;
    const float height = width;
    Canvas canvas(static_cast<int>(width), static_cast<int>(height), colours.face);
    const Shape whole = paint::RoundedRect(0.5f, 0.5f + sink, width - 0.5f, height - 0.5f, radius);
    const Shape face = paint::RoundedRect(0.5f, 0.5f + sink, width - 0.5f, height - 0.5f - lip, radius);
    Shade(canvas, whole, [&](float d, float, float) { return WithAlpha(colours.lip, Coverage(d)); });
    Shade(canvas, face, [&](float d, float, float y) {
        Color c = pressed ? Color::Lerp(colours.face, colours.lip, 0.18f) : colours.face;
        // The band fades out within the top margin, which the sliced picture keeps at its size.
        const float band = 1 - Smooth(0, 20 * kUnit, y - sink);
        c = Color::Lerp(c, colours.light, 0.55f * band);
        if (-d < 1.5f * kUnit) {
            c = Color::Lerp(colours.edge, c, -d / (1.5f * kUnit));
        }
        return WithAlpha(c, Coverage(d));
    });
    const float keep = radius + 4 * kUnit;
    return {name, std::move(canvas), {keep, keep, keep, keep}};
}

// The keyboard's focus ring, sized so that around a button with the gap the navigator leaves its
// corners follow the button's: a faint dark edge outside so that it reads on light and dark alike, a
// cream band lit along its middle, a deep-gold hairline inside, and nothing within.
UiPicture FocusRing() {
    const float radius = 30 * kUnit;
    const float band = 6 * kUnit;
    const float dark = 1.5f * kUnit;
    const float side = 2 * (radius + 4 * kUnit) + 8 * kUnit;
    const Color cream = Color::FromBytes(250, 246, 230);
    Canvas canvas(static_cast<int>(side), static_cast<int>(side), cream);
    const Shape ring = paint::RoundedRect(0.5f, 0.5f, side - 0.5f, side - 0.5f, radius);
    Shade(canvas, ring, [&](float d, float, float) {
        const float depth = -d;
        if (depth < dark) {
            return WithAlpha(Palette::kShadow, Coverage(d));
        }
        if (depth < band - 1) {
            const float t = (depth - dark) / (band - 1 - dark);
            return Color::Lerp(Palette::kGoldLight, cream, 1 - std::abs(2 * t - 1));
        }
        return WithAlpha(Palette::kGoldDeep, std::clamp(band + 1 - depth, 0.0f, 1.0f));
    });
    const float keep = radius + 4 * kUnit;
    return {"FocusRing", std::move(canvas), {keep, keep, keep, keep}};
}

// A pill of the given size in layout units, shaded by shade(d) where d is the distance to its edge.
UiPicture Pill(const std::string& name, float widthUnits, float heightUnits,
               const std::function<Color(float d)>& shade) {
    const float width = widthUnits * kUnit;
    const float height = heightUnits * kUnit;
    const float radius = height / 2;
    Canvas canvas(static_cast<int>(width), static_cast<int>(height), shade(-radius));
    const Shape pill = paint::RoundedRect(0.5f, 0.5f, width - 0.5f, height - 0.5f, radius - 0.5f);
    Shade(canvas, pill, [&](float d, float, float) { return WithAlpha(shade(d), Coverage(d)); });
    return {name, std::move(canvas), {radius, radius, radius, radius}};
}

UiPicture SwitchFrame() {
    return Pill("SwitchFrame", 188, 80, [](float d) {
        const float depth = -d;
        if (depth < 1.5f * kUnit) {
            return Palette::kGoldDeep;
        }
        const float t = std::clamp((depth - 1.5f * kUnit) / (2.5f * kUnit), 0.0f, 1.0f);
        return Color::Lerp(Palette::kGoldLight, Palette::kGold, t);
    });
}

// White with a shadow under its rim, so that its tint reads as a groove.
UiPicture SwitchTrack() {
    return Pill("SwitchTrack", 180, 72, [](float d) {
        const Color groove = Color::FromBytes(120, 128, 124);
        return Color::Lerp(groove, Color::FromBytes(236, 238, 236), Smooth(0, 9 * kUnit, -d));
    });
}

UiPicture SwitchKnob() {
    const float side = 60 * kUnit;
    Canvas canvas(static_cast<int>(side), static_cast<int>(side), Palette::kText);
    const float radius = 26 * kUnit;
    Shape cast;
    cast.AddCircle({side / 2, side / 2 + 2 * kUnit}, radius);
    Shade(canvas, cast, [&](float d, float, float) {
        return WithAlpha(Palette::kShadow, 1 - Smooth(-2 * kUnit, 3 * kUnit, d));
    });
    Shape knob;
    knob.AddCircle({side / 2, side / 2}, radius);
    Shade(canvas, knob, [&](float d, float, float y) {
        const float t = std::clamp((y - (side / 2 - radius)) / (2 * radius), 0.0f, 1.0f);
        Color c = Color::Lerp(Color::white(), Color::FromBytes(214, 206, 186), t);
        if (-d < 1.5f * kUnit) {
            c = Color::Lerp(Palette::kGoldDeep, c, -d / (1.5f * kUnit));
        }
        return WithAlpha(c, Coverage(d));
    });
    return {"SwitchKnob", std::move(canvas), {}};
}

// A five-pointed star with points at outer and its hollows at inner.
Shape Star(Point centre, float outer, float inner) {
    std::vector<Point> points;
    for (int i = 0; i < 10; ++i) {
        const float r = i % 2 == 0 ? outer : inner;
        const float a = -kPi / 2 + kPi / 5 * static_cast<float>(i);
        points.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
    }
    Shape s;
    s.AddPolygon(std::move(points));
    return s;
}

// A bar of the given half-length and half-width through centre, turned by angle.
Shape Bar(Point centre, float halfLength, float halfWidth, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const auto at = [&](float u, float v) {
        return Point{centre.x + u * c - v * s, centre.y + u * s + v * c};
    };
    Shape bar;
    bar.AddPolygon({at(-halfLength, -halfWidth), at(halfLength, -halfWidth), at(halfLength, halfWidth),
                    at(-halfLength, halfWidth)});
    return bar;
}

// The won match's star and the lost match's cross, each on a dark disc with a rim of its colour.
UiPicture OutcomeIcon(const std::string& name, bool win) {
    const float side = 32 * kUnit;
    const Color colour = win ? Palette::kGold : Palette::kLoss;
    Canvas canvas(static_cast<int>(side), static_cast<int>(side), colour);
    const Point centre{side / 2, side / 2};
    Shape disc;
    disc.AddCircle(centre, side / 2 - 1);
    Shade(canvas, disc, [&](float d, float, float) {
        const Color c = -d < 2 * kUnit ? colour : Palette::kPanelDark;
        return WithAlpha(c, Coverage(d));
    });
    if (win) {
        canvas.Fill(Star(centre, 10.5f * kUnit, 4.4f * kUnit), Palette::kGoldLight);
    } else {
        Shape cross = Bar(centre, 8 * kUnit, 2.2f * kUnit, kPi / 4);
        canvas.Fill(cross, colour);
        canvas.Fill(Bar(centre, 8 * kUnit, 2.2f * kUnit, -kPi / 4), colour);
    }
    return {name, std::move(canvas), {}};
}

// The felt behind the menu and the other screens: lighter in the middle, darker towards the edges.
UiPicture Backdrop() {
    constexpr int width = 320;
    constexpr int height = 180;
    Canvas canvas(width, height, Palette::kFelt);
    canvas.Paint(0, 0, width - 1, height - 1, 1, [&](float x, float y) {
        const float dx = (x - width / 2.0f) / (width / 2.0f);
        const float dy = (y - height / 2.0f) / (height / 2.0f);
        const float r = std::sqrt(dx * dx * 0.8f + dy * dy);
        Color c = Color::Lerp(Palette::kFeltLight, Palette::kFelt, Smooth(0.0f, 0.8f, r));
        return Color::Lerp(c, Palette::kFeltDark, Smooth(0.7f, 1.5f, r));
    });
    return {"Backdrop", std::move(canvas), {}};
}

// The mask grown by radius pixels: each pixel the strongest coverage within that reach.
std::vector<float> Grown(const tessel::Texture2D& mask, int pad, int radius, int width, int height) {
    std::vector<float> in(static_cast<std::size_t>(width) * height, 0.0f);
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.width; ++x) {
            in[static_cast<std::size_t>(y + pad) * width + x + pad] =
                mask.pixels[(static_cast<std::size_t>(y) * mask.width + x) * 4 + 3] / 255.0f;
        }
    }
    // Rows, then columns, each through a disc's chord: exact for a disc.
    std::vector<float> out(in.size(), 0.0f);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float best = 0;
            for (int dy = -radius; dy <= radius && best < 1; ++dy) {
                const int sy = y + dy;
                if (sy < 0 || sy >= height) {
                    continue;
                }
                const int reach = static_cast<int>(std::sqrt(static_cast<float>(radius * radius - dy * dy)));
                for (int dx = -reach; dx <= reach; ++dx) {
                    const int sx = x + dx;
                    if (sx >= 0 && sx < width) {
                        best = std::max(best, in[static_cast<std::size_t>(sy) * width + sx]);
                    }
                }
            }
            out[static_cast<std::size_t>(y) * width + x] = best;
        }
    }
    return out;
}

}  // namespace

UiPainter::UiPainter(std::shared_ptr<tessel::Font> font) : font_(std::move(font)) {}

std::vector<UiPicture> UiPainter::SheetPictures() const {
    std::vector<UiPicture> out;
    out.push_back(Window());
    out.push_back(Inset());
    const ButtonColours gold{Palette::kGold, Palette::kGoldLight, Palette::kGoldDeep, Palette::kGoldDeep};
    const ButtonColours quiet{Palette::kQuiet, Palette::kQuietLight, Palette::kQuietDark, Palette::kGoldDark};
    out.push_back(Button("ButtonPrimary", gold, false));
    out.push_back(Button("ButtonPrimaryPressed", gold, true));
    out.push_back(Button("ButtonSecondary", quiet, false));
    out.push_back(Button("ButtonSecondaryPressed", quiet, true));
    out.push_back(SwitchFrame());
    out.push_back(SwitchTrack());
    out.push_back(SwitchKnob());
    out.push_back(FocusRing());
    out.push_back(OutcomeIcon("IconWin", true));
    out.push_back(OutcomeIcon("IconLose", false));
    out.push_back(Backdrop());
    return out;
}

Canvas UiPainter::Logo(const std::string& name) const {
    const int textSize = 150 * kScale;
    const auto ink = paint::Ink(*font_, name, tessel::Font::Style::Bold, textSize);
    const int outline = 7 * kScale;
    const int pad = outline + 8 * kScale;
    const int pipRow = 44 * kScale;
    const int width = ink->width + 2 * pad;
    const int height = ink->height + 2 * pad + pipRow;
    Canvas canvas(width, height, Palette::kGoldDeep);
    const std::vector<float> grown = Grown(*ink, pad, outline, width, height);
    const float textTop = static_cast<float>(pad);
    const float textBottom = static_cast<float>(pad + ink->height);
    // A soft shadow under the outline, the outline, then the letters in a gold that darkens
    // downwards with a light line across their upper third.
    const int drop = 5 * kScale;
    canvas.Paint(0, 0, width - 1, height - 1, 1, [&](float x, float y) {
        const int sx = static_cast<int>(x);
        const int sy = static_cast<int>(y) - drop;
        float a = 0;
        if (sy >= 0) {
            a = grown[static_cast<std::size_t>(sy) * width + sx];
        }
        return WithAlpha(Palette::kShadow, a * 0.8f);
    });
    canvas.Paint(0, 0, width - 1, height - 1, 1, [&](float x, float y) {
        return WithAlpha(Palette::kPanelDark,
                         grown[static_cast<std::size_t>(static_cast<int>(y)) * width + static_cast<int>(x)]);
    });
    canvas.Paint(pad, pad, pad + ink->width - 1, pad + ink->height - 1, 1, [&](float x, float y) {
        const int mx = static_cast<int>(x) - pad;
        const int my = static_cast<int>(y) - pad;
        const float a = ink->pixels[(static_cast<std::size_t>(my) * ink->width + mx) * 4 + 3] / 255.0f;
        const float t = (y - textTop) / (textBottom - textTop);
        Color c = Color::Lerp(Palette::kGoldLight, Palette::kGoldDark, Smooth(0.2f, 1.0f, t));
        c = Color::Lerp(c, Color::white(), 0.5f * (1 - Smooth(0.0f, 0.06f, std::abs(t - 0.3f))));
        return WithAlpha(c, a);
    });
    // The four suits, small, on a gold line under the name.
    const float lineY = textBottom + pad * 0.6f + pipRow / 2.0f;
    const float cx = width / 2.0f;
    const float pipWidth = 30.0f * kScale;
    const float spacing = 52.0f * kScale;
    const float lineHalf = std::min(width / 2.0f - pad, 2.6f * spacing + 120.0f * kScale);
    const Shape line = paint::RoundedRect(cx - lineHalf, lineY - 2.0f * kScale, cx + lineHalf,
                                          lineY + 2.0f * kScale, 2.0f * kScale);
    canvas.Fill(line, Palette::kGoldDark);
    for (int suit = 1; suit <= 4; ++suit) {
        const float x = cx + (static_cast<float>(suit) - 2.5f) * spacing;
        Shape backing;
        backing.AddCircle({x, lineY}, pipWidth * 0.85f);
        canvas.Fill(backing, Palette::kPanelDark);
        canvas.Fill(paint::SuitPipAt(suit, pipWidth, x, lineY),
                    suit % 2 == 1 ? Palette::kLoss : Palette::kText);
    }
    return canvas;
}

Canvas UiPainter::AppIcon(int size) {
    const float s = static_cast<float>(size);
    const float u = s / 256.0f;
    Canvas canvas(size, size, Palette::kFelt);
    const float margin = std::max(0.5f, 6 * u);
    const float radius = 48 * u;
    const Shape tile = paint::RoundedRect(margin, margin, s - margin, s - margin, radius);
    const float rim = std::max(1.0f, 9 * u);
    Shade(canvas, tile, [&](float d, float x, float y) {
        Color c;
        if (-d < rim) {
            const float t = -d / rim;
            c = Color::Lerp(Palette::kGoldDeep, Palette::kGoldLight, 1 - std::abs(2 * t - 1));
        } else {
            const float dx = x / s - 0.5f;
            const float dy = y / s - 0.42f;
            c = Color::Lerp(Palette::kFeltLight, Palette::kFeltDark,
                            Smooth(0.0f, 0.6f, std::sqrt(dx * dx + dy * dy)));
        }
        return WithAlpha(c, Coverage(d));
    });

    // Two cards fanned: the back one turned left, the front one right with a red heart.
    const Point middle{s * 0.5f, s * 0.53f};
    const float cardW = 104 * u;
    const float cardH = 150 * u;
    const float cardR = 12 * u;
    const auto card = [&](float dx, float angle, Color paper, Color edge) {
        const Point at{middle.x + dx, middle.y};
        const Shape outer = TurnedCard(at, cardW, cardH, cardR, angle);
        Shape cast = TurnedCard({at.x + 3 * u, at.y + 5 * u}, cardW, cardH, cardR, angle);
        Shade(canvas, cast, [&](float d, float, float) {
            return WithAlpha(Palette::kShadow, 1 - Smooth(-3 * u, 8 * u, d));
        });
        Shade(canvas, outer, [&](float d, float, float) {
            const Color c = -d < std::max(0.8f, 2.5f * u) ? edge : paper;
            return WithAlpha(c, Coverage(d));
        });
    };
    const bool tiny = size <= 32;
    if (!tiny) {
        card(-30 * u, -0.26f, Palette::kGold, Palette::kGoldDeep);
        // The back card's face: a darker gold lattice field inside its margin.
        const Shape field =
            TurnedCard({middle.x - 30 * u, middle.y}, cardW - 22 * u, cardH - 22 * u, 6 * u, -0.26f);
        canvas.Fill(field, Palette::kGoldDark);
    }
    card(tiny ? 0 : 26 * u, tiny ? 0 : 0.2f, Palette::kText, Color::FromBytes(170, 170, 170));
    const float pipX = middle.x + (tiny ? 0 : 26 * u);
    canvas.Fill(paint::SuitPipAt(1, (tiny ? 70 : 62) * u, pipX, middle.y + 2 * u), Palette::kLoss);
    return canvas;
}

}  // namespace uigen
