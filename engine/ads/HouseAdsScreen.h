#pragma once

#include <memory>

#include "engine/ads/AdType.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace tessel {

class HouseAds;
class Image;
class Object;
class Text;

// The persistent overlay canvas on which HouseAds draws its cards, one at a time. The card covers
// the whole screen and takes every pointer hit until it is closed.
class HouseAdsScreen : public Behaviour {
public:
    std::weak_ptr<HouseAds> owner;

    // Opens the kind's card and tells the owner it is shown.
    void Open(AdType type);
    // Closes the open card, as its close control does.
    void Close();
    // The open card's object, or null.
    Object* card() const { return card_.get(); }
    AdType openType() const { return type_; }
    // The rewarded card's countdown line.
    Text* countdownText() const { return countdown_.get(); }

    // Counts the rewarded card down in real time.
    void Update() override;

private:
    Object& MakeCard(AdType type);

    Ref<Object> card_;
    Ref<Text> countdown_;
    Ref<Image> progress_;
    AdType type_ = AdType::None;
    float secondsLeft_ = 0.0f;
    bool finished_ = false;
};

}  // namespace tessel
