#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "scenes/Scenes.h"

using tessel::Color;
using tessel::Object;
using tessel::RectTransform;

void BuildMenuScene(tessel::Scene&) {
    Object& root = Object::CreateUI("Menu");
    root.AddComponent<tessel::Canvas>();

    Object& background = Object::CreateUI("Background", &root.transform());
    static_cast<RectTransform&>(background.transform()).Stretch();
    background.AddComponent<tessel::Image>().color = Color::FromBytes(22, 48, 36);

    Object& title = Object::CreateUI("Title", &root.transform());
    static_cast<RectTransform&>(title.transform()).Place({0.5f, 0.5f}, {1200, 160}, {0, 200});
    auto& text = title.AddComponent<tessel::Text>();
    text.text = "Cardrow";
    text.fontSize = 120;
    text.fontStyle = tessel::FontStyle::Bold;
    text.alignment = tessel::TextAnchor::MiddleCenter;
    text.color = Color::white();
}
