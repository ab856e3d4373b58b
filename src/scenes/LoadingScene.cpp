/*
 * Builds the loading screen as a tree of UI objects under one root that carries the canvas, the
 * LoadingSceneAgent and the LoadingProgressView. The builder only lays out the starting state,
 * with an empty bar and a percentage label without text. The view is added last because it is
 * handed references to the bar's fill image and the percentage text, which must exist by then.
 */
#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frame/LoadingProgressView.h"
#include "frame/LoadingSceneAgent.h"
#include "localization/Localizator.h"
#include "scenes/Controls.h"
#include "scenes/Palette.h"
#include "scenes/Scenes.h"

using tessel::Color;
using tessel::Object;
using tessel::RectTransform;

namespace {

// The cast is unchecked, so pass only objects whose transform really is a RectTransform, such as
// those made by Object::CreateUI here.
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
    auto& backdrop = background.AddComponent<tessel::Image>();
    backdrop.color = Controls::kFelt;
    Controls::Dress(backdrop, "Backdrop");

    // The bar: a dark box with a gold rim, filled in gold from the left.
    Object& frame =
        Controls::Inset(root.transform(), "BarFrame", {1000, 48}, {0, -120}, Controls::kGold).gameObject();
    Object& groove = Object::CreateUI("Groove", &frame.transform());
    Rect(groove).Stretch();
    // Eight units less than the frame in both directions: 1000 by 48 becomes 992 by 40, which
    // leaves a gold rim 4 units wide on each side.
    Rect(groove).SetSizeDelta({-8, -8});
    groove.AddComponent<tessel::Image>().color = Palette::kPanelDark;

    Object& fill = Object::CreateUI("BarFill", &groove.transform());
    Rect(fill).Stretch();
    auto& bar = fill.AddComponent<tessel::Image>();
    bar.color = Controls::kGold;
    bar.type = tessel::ImageType::Filled;
    bar.fillMethod = tessel::FillMethod::Horizontal;
    // Starts empty; the fill covers the whole groove and only this fraction of it is drawn.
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
