/*
 * Builds an ad card as a tree of UI objects, runs the rewarded countdown each frame and tells the
 * owning HouseAds what happened. Open makes the card and reports it shown, Update advances the
 * seconds and reports the reward, and Close destroys the card and reports whether the countdown
 * had finished. The card_ reference doubles as the open flag: Open does nothing while it is set,
 * and Update and Close do nothing without it. The owner is held weakly, so a card can still count
 * down and close after the owner is gone.
 */
#include "engine/ads/HouseAdsScreen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/ads/HouseAds.h"
#include "engine/core/FrameActivity.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace tessel {

namespace {

RectTransform& RectOf(Object& object) {
    // The cast is unchecked, so it suits only objects whose transform is a RectTransform, as those
    // made by CreateUI here.
    return static_cast<RectTransform&>(object.transform());
}

Image& Box(Transform& parent, const std::string& name, Vector2 size, Vector2 position, Color color) {
    Object& object = Object::CreateUI(name, &parent);
    RectOf(object).Place({0.5f, 0.5f}, size, position);
    auto& image = object.AddComponent<Image>();
    image.color = color;
    image.raycastTarget = false;
    return image;
}

Text& Line(Transform& parent, const std::string& name, const std::string& text, int fontSize, Vector2 size,
           Vector2 position, Color color, TextAnchor alignment) {
    Object& object = Object::CreateUI(name, &parent);
    RectOf(object).Place({0.5f, 0.5f}, size, position);
    auto& label = object.AddComponent<Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.color = color;
    label.alignment = alignment;
    return label;
}

constexpr Vector2 kCardSize{1360, 780};

}  // namespace

Object& HouseAdsScreen::MakeCard(AdType type) {
    std::shared_ptr<HouseAds> ads = owner.lock();
    // Without an owner the default content is used, so a card is built either way.
    const HouseAds::Content content = ads ? ads->content() : HouseAds::Content{};

    Object& card =
        Object::CreateUI(type == AdType::Interstitial ? "Interstitial" : "RewardedVideo", &transform());
    RectOf(card).Stretch();
    // The backdrop takes every pointer hit, so nothing under the card can be pressed.
    card.AddComponent<Image>().color = content.backdrop;

    const auto sliced = [&](Image& image, std::shared_ptr<Sprite> sprite) {
        image.sprite = std::move(sprite);
        image.type = ImageType::Sliced;
        image.pixelsPerUnitMultiplier = content.pictureScale;
        image.color = Color::white();
    };
    Image* panelImage = nullptr;
    if (std::shared_ptr<Sprite> frame = content.frame()) {
        // Doubled because the box is centred and grows on both sides: an outset of 20 makes the
        // frame 1400 by 820 around the 1360 by 780 card.
        const Vector2 outset{2 * content.frameOutset, 2 * content.frameOutset};
        sliced(Box(card.transform(), "Frame", kCardSize + outset, {0, 0}, Color::white()), frame);
        // The panel stays as the parent of the card's contents but is transparent, so the frame
        // picture shows through.
        panelImage =
            &Box(card.transform(), "Panel", {kCardSize.x - 12, kCardSize.y - 12}, {0, 0}, Color::clear());
    } else {
        Box(card.transform(), "Edge", kCardSize, {0, 0}, content.accent);
        // Twelve units smaller than the edge, which leaves a border of 6 on each side.
        panelImage =
            &Box(card.transform(), "Panel", {kCardSize.x - 12, kCardSize.y - 12}, {0, 0}, content.panel);
    }
    Image& panel = *panelImage;

    std::shared_ptr<Sprite> artwork = content.artwork();
    // The artwork spans x from -620 to -260, so the text beside it, 820 wide around 190, runs from
    // -220 to 600; alone, the text is centred and 1160 wide.
    const float textLeft = artwork ? 190.0f : 0.0f;
    const float textWidth = artwork ? 820.0f : 1160.0f;
    if (artwork) {
        Image& art = Box(panel.transform(), "Artwork", {360, 520}, {-440, -10}, Color::white());
        art.sprite = artwork;
        art.preserveAspect = true;
    }
    const std::string title =
        type == AdType::Interstitial ? content.interstitialTitle() : content.rewardedTitle();
    Text& heading = Line(panel.transform(), "Title", title, content.fontSize + 16, {textWidth, 110},
                         {textLeft, 280}, content.accent, TextAnchor::MiddleCenter);
    heading.fontStyle = FontStyle::Bold;

    if (type == AdType::Interstitial) {
        Line(panel.transform(), "Text", content.interstitialText(), content.fontSize, {textWidth, 500},
             {textLeft, -50}, content.ink, TextAnchor::MiddleCenter);
    } else {
        secondsLeft_ = content.rewardedSeconds;
        finished_ = false;
        countdown_ =
            Line(panel.transform(), "Countdown",
                 content.rewardedCountdown(static_cast<int>(std::ceil(secondsLeft_))), content.fontSize + 24,
                 {textWidth, 200}, {textLeft, 20}, content.ink, TextAnchor::MiddleCenter);
        Box(panel.transform(), "Track", {textWidth - 80, 28}, {textLeft, -200}, Color::FromBytes(70, 70, 70));
        Image& bar =
            Box(panel.transform(), "Progress", {textWidth - 80, 28}, {textLeft, -200}, content.accent);
        bar.type = ImageType::Filled;
        bar.fillAmount = 0.0f;
        progress_ = bar;
    }

    // The close control works from the first frame.
    Object& close = Object::CreateUI("Close", &card.transform());
    // Centred at (660, 370), the 110-unit control overhangs the card's corner at (680, 390) by 35
    // units each way.
    RectOf(close).Place({0.5f, 0.5f}, {110, 110}, {kCardSize.x / 2 - 20, kCardSize.y / 2 - 20});
    auto& closeImage = close.AddComponent<Image>();
    closeImage.color = content.accent;
    if (std::shared_ptr<Sprite> face = content.closeFace()) {
        sliced(closeImage, face);
    }
    Line(close.transform(), "Caption", content.closeCaption, 72, {110, 110}, {0, 4},
         Color::FromBytes(20, 24, 22), TextAnchor::MiddleCenter)
        .raycastTarget = false;
    // The listener holds a Ref and not this, so a click after the screen is gone finds null and
    // does nothing.
    Ref<HouseAdsScreen> self = *this;
    close.AddComponent<Button>().onClick.AddListener([self] {
        if (HouseAdsScreen* screen = self.get()) {
            screen->Close();
        }
    });
    return card;
}

void HouseAdsScreen::Open(AdType type) {
    if (card_) {
        return;
    }
    type_ = type;
    card_ = MakeCard(type);
    if (auto ads = owner.lock()) {
        ads->CardShown(type);
    }
}

void HouseAdsScreen::Close() {
    Object* card = card_.get();
    if (card == nullptr || card->destroyPending()) {
        return;
    }
    Destroy(*card);
    // Reset here and not left to the destruction, so that Open can make a new card straight away.
    card_.Reset();
    countdown_.Reset();
    progress_.Reset();
    const AdType type = type_;
    type_ = AdType::None;
    if (auto ads = owner.lock()) {
        ads->CardClosed(type, finished_);
    }
}

void HouseAdsScreen::Update() {
    if (!card_ || type_ != AdType::RewardedVideo || finished_) {
        return;
    }
    std::shared_ptr<HouseAds> ads = owner.lock();
    const float total = ads ? ads->content().rewardedSeconds : 0.0f;
    // Clamped so that a long frame ends exactly at 0. With 5 seconds in total and 1.2 gone, 3.8
    // remain: the bar stands at 0.24 and the line is given 4.
    secondsLeft_ = std::max(0.0f, secondsLeft_ - Time::unscaledDeltaTime());
    if (Image* bar = progress_.get()) {
        // A total of 0, from the settings or a missing owner, fills the bar instead of dividing by
        // zero.
        bar->fillAmount = total > 0 ? 1.0f - secondsLeft_ / total : 1.0f;
    }
    const int shown = static_cast<int>(std::ceil(secondsLeft_));
    if (secondsLeft_ <= 0.0f) {
        // Set before RewardEarned; the early return above then keeps the reward to one per card.
        finished_ = true;
    }
    if (Text* line = countdown_.get(); line != nullptr && ads) {
        line->text = ads->content().rewardedCountdown(finished_ ? 0 : shown);
    }
    if (finished_ && ads) {
        ads->RewardEarned();
    }
    if (!finished_) {
        FrameActivity::KeepAwake();  // the bar fills smoothly
    }
}

}  // namespace tessel
