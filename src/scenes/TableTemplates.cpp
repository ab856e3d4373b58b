/*
 * Makes the table's templates, the animation that swells the bank's label, and the coin icon that
 * texts show inline. Each template pairs a name and a transform kind with a function that fills
 * the object it is given. Rect() and Fill() are the small helpers those functions share.
 */
#include "scenes/TableTemplates.h"

#include "engine/anim/AnimationClip.h"
#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "game/CardController.h"
#include "scenes/TableArt.h"

using tessel::Color;
using tessel::Object;
using tessel::RectTransform;

namespace {

// The cast is unchecked: the object must carry a RectTransform, as the templates here ask for with
// TransformKind::Rect.
RectTransform& Rect(Object& object) {
    return static_cast<RectTransform&>(object.transform());
}

// Adds a centred block of plain colour that ignores the pointer, so that hits go to the card
// beneath it.
tessel::Image& Fill(Object& parent, const char* name, tessel::Vector2 size, Color colour) {
    Object& object = Object::CreateUI(name, &parent.transform());
    Rect(object).Place({0.5f, 0.5f}, size, {0, 0});
    auto& image = object.AddComponent<tessel::Image>();
    image.color = colour;
    image.raycastTarget = false;
    return image;
}

}  // namespace

tessel::Prefab MakeCardTemplate() {
    return {"Card", tessel::TransformKind::Rect, [](Object& card) {
                Rect(card).SetSizeDelta({255.25f, 400.25f});
                card.AddComponent<tessel::Image>();
                auto& shadow = card.AddComponent<tessel::Shadow>();
                // The shadow is present from the start but off, so it only needs enabling later.
                shadow.SetEnabled(false);

                // The stand-in face: the card's name in the middle of a plain card.
                Object& label = Object::CreateUI("FaceLabel", &card.transform());
                Rect(label).Stretch();
                auto& text = label.AddComponent<tessel::Text>();
                text.fontSize = 96;
                text.fontStyle = tessel::FontStyle::Bold;
                text.alignment = tessel::TextAnchor::MiddleCenter;
                text.raycastTarget = false;

                // The stand-in cover: a dark blue panel with a lighter inlay.
                Object& cover = Object::CreateUI("Cover", &card.transform());
                Rect(cover).Stretch();
                // Each panel lies inside the one before: 180 in 232 and 320 in 372 leave a band of
                // 26 on every side, and the centre leaves 35. The order matters, as the smaller
                // panels belong on top.
                Fill(cover, "Border", {232, 372}, Color::FromBytes(28, 52, 110));
                Fill(cover, "Inlay", {180, 320}, Color::FromBytes(54, 88, 160));
                Fill(cover, "Centre", {110, 250}, Color::FromBytes(28, 52, 110));
                // A new card starts with the cover off and the name label on.
                cover.SetActive(false);

                // Added last, when the label and the cover exist and can be handed over.
                auto& controller = card.AddComponent<CardController>();
                controller.faceLabel = text;
                controller.coverPanel = cover;
            }};
}

tessel::Prefab MakeSeparatorTemplate() {
    return {"Separator", tessel::TransformKind::Rect, [](Object& gap) {
                gap.tag = "Separator";
                Rect(gap).SetSizeDelta({200, 400});
            }};
}

tessel::Prefab MakeCoinTemplate() {
    return {"Coin", tessel::TransformKind::Rect, [](Object& coin) {
                Rect(coin).SetSizeDelta({72, 72});
                auto& image = coin.AddComponent<tessel::Image>();
                image.sprite = tessel::Resources::Load<tessel::Sprite>("IconMoney");
                // White leaves the sprite's own colours as they are; without the sprite the image
                // is a plain gold square.
                image.color = image.sprite ? Color::white() : Color::FromBytes(246, 196, 64);
                image.raycastTarget = false;
            }};
}

std::shared_ptr<tessel::AnimatorController> MakeMoneyScaleController() {
    auto swell = std::make_shared<tessel::AnimationClip>();
    swell->name = "Money Scale";
    // Grows to 1.3 in 0.1 s and takes twice as long to return, ending at 0.3 s on the scale it
    // began with, so the label does not jump when the clip ends.
    swell->AddLocalScale("", {{0.0f, {1, 1, 1}}, {0.1f, {1.3f, 1.3f, 1}}, {0.3f, {1, 1, 1}}});
    auto controller = std::make_shared<tessel::AnimatorController>();
    controller->name = "Money";
    controller->AddState("Idle", nullptr);
    controller->AddState("Money Scale", swell);
    return controller;
}

void RegisterTableImages() {
    // Read on the first text that shows it, from the coin's own file.
    if (!tessel::Resources::Contains("IconMoney")) {
        // The short name only forwards to "Table/IconMoney", the path that RegisterTableArt sets
        // up, so that path has to exist by the time the icon is first loaded.
        tessel::Resources::RegisterLoader("IconMoney",
                                          [] { return tessel::Resources::LoadAsset("Table/IconMoney"); });
    }
}
