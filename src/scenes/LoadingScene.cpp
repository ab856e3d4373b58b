#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frame/LoadingProgressView.h"
#include "frame/LoadingSceneAgent.h"
#include "localization/Localizator.h"
#include "scenes/Scenes.h"

using tessel::Color;
using tessel::Object;
using tessel::RectTransform;

namespace {

RectTransform& Rect(Object& object) {
    return static_cast<RectTransform&>(object.transform());
}

}  // namespace

void BuildLoadingScene(tessel::Scene&) {
    Object& root = Object::CreateUI("LoadingScene");
    auto& canvas = root.AddComponent<tessel::Canvas>();
    canvas.sortingOrder = 100;  // over the scenes loading beneath it
    root.AddComponent<LoadingSceneAgent>();

    Object& background = Object::CreateUI("Background", &root.transform());
    Rect(background).Stretch();
    background.AddComponent<tessel::Image>().color = Color::FromBytes(22, 48, 36);

    Object& frame = Object::CreateUI("BarFrame", &root.transform());
    Rect(frame).Place({0.5f, 0.5f}, {1000, 48}, {0, -120});
    frame.AddComponent<tessel::Image>().color = Color::FromBytes(10, 24, 18);

    Object& fill = Object::CreateUI("BarFill", &frame.transform());
    Rect(fill).Stretch();
    auto& bar = fill.AddComponent<tessel::Image>();
    bar.color = Color::FromBytes(232, 190, 72);
    bar.type = tessel::ImageType::Filled;
    bar.fillMethod = tessel::FillMethod::Horizontal;
    bar.fillAmount = 0.0f;

    // The scene text stands when the screen is opened without the globals scene.
    Object& caption = Object::CreateUI("Caption", &root.transform());
    Rect(caption).Place({0.5f, 0.5f}, {1200, 100}, {0, 60});
    auto& captionText = caption.AddComponent<tessel::Text>();
    captionText.text = "Loading…";
    captionText.fontSize = 64;
    captionText.alignment = tessel::TextAnchor::MiddleCenter;
    captionText.color = Color::white();
    caption.AddComponent<Localizator>().genericTextID = "loading";

    Object& label = Object::CreateUI("Percentage", &root.transform());
    Rect(label).Place({0.5f, 0.5f}, {400, 80}, {0, -40});
    auto& text = label.AddComponent<tessel::Text>();
    text.fontSize = 48;
    text.alignment = tessel::TextAnchor::MiddleCenter;
    text.color = Color::white();

    auto& view = root.AddComponent<LoadingProgressView>();
    view.bar = bar;
    view.percentage = text;
}
