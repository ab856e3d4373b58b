#pragma once

#include <memory>
#include <vector>

#include "engine/core/Rect.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Graphic.h"

namespace tessel {

enum class ImageType {
    Simple,  // the whole sprite stretched over the rectangle
    Filled,  // only a part, fillAmount of it, from the fill origin
    Sliced,  // nine parts: the sprite's border kept at its size, the edges and the middle stretched
};

enum class FillMethod { Horizontal, Vertical };

// Which end a filled image grows from: left or bottom, right or top.
enum class FillOrigin { Start, End };

// A sprite drawn over the rectangle, tinted by the colour; without a sprite, a plain rectangle of the
// colour.
class Image : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    FillOrigin fillOrigin = FillOrigin::Start;
    float fillAmount = 1.0f;      // 0 to 1
    bool preserveAspect = false;  // fit the sprite inside the rectangle, centred, keeping its aspect
    // A sliced image's border is its sprite's border in pixels divided by this, in canvas units.
    float pixelsPerUnitMultiplier = 1.0f;

    // A part of a sliced image: where it goes in the local rectangle and where it comes from in the
    // sprite, as fractions of its width and height (origin bottom-left, as SpriteFraction).
    struct Slice {
        Rect local;
        Rect fraction;
    };
    // The parts a sliced image is drawn in, empty parts left out; a border wider than the rectangle
    // shrinks, both sides alike, to fit. One part (the whole picture) for an image of another type
    // or without a sprite.
    std::vector<Slice> Slices() const;

    // The local rectangle the picture covers: the whole rectangle, or the centred part with the
    // sprite's aspect when preserveAspect is set, cut down to the filled part for a filled image.
    Rect DrawRect() const;
    // The part of the sprite drawn, as fractions of its width and height (origin bottom-left).
    Rect SpriteFraction() const;
    // Sets the rectangle's size to the sprite's size in pixels.
    void SetNativeSize();
};

}  // namespace tessel
