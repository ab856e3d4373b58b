#include "scenes/Controls.h"

#include "localization/Localizator.h"

using tessel::Object;

namespace Controls {

tessel::Text& Label(tessel::Transform& parent, const std::string& name, const std::string& text, int fontSize,
                    tessel::Vector2 size, tessel::Vector2 position, const std::string& key) {
    Object& object = Object::CreateUI(name, &parent);
    Rect(object).Place({0.5f, 0.5f}, size, position);
    auto& label = object.AddComponent<tessel::Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.alignment = tessel::TextAnchor::MiddleCenter;
    label.color = tessel::Color::white();
    label.raycastTarget = false;
    if (!key.empty()) {
        object.AddComponent<Localizator>().genericTextID = key;
    }
    return label;
}

Object& Panel(tessel::Transform& parent, const std::string& name, tessel::Vector2 size,
              tessel::Vector2 position, float edge) {
    Object& frame = Object::CreateUI(name, &parent);
    Rect(frame).Place({0.5f, 0.5f}, size, position);
    frame.AddComponent<tessel::Image>().color = kPanelEdge;
    Object& inside = Object::CreateUI("Inside", &frame.transform());
    Rect(inside).Place({0.5f, 0.5f}, {size.x - 2 * edge, size.y - 2 * edge}, {0, 0});
    inside.AddComponent<tessel::Image>().color = kPanel;
    return frame;
}

ButtonAdvanced& Button(tessel::Transform& parent, const std::string& name, const std::string& caption,
                       const std::string& key, tessel::Vector2 size, tessel::Vector2 position,
                       tessel::Color fill, std::function<void()> action) {
    Object& object = Object::CreateUI(name, &parent);
    Rect(object).Place({0.5f, 0.5f}, size, position);
    object.AddComponent<tessel::Image>().color = fill;
    tessel::Text& text =
        Label(object.transform(), "Caption", caption, static_cast<int>(size.y * 0.45f), size, {0, 0}, key);
    text.fontStyle = tessel::FontStyle::Bold;
    text.color = fill == kGold ? kInk : tessel::Color::white();
    auto& button = object.AddComponent<ButtonAdvanced>();
    button.onClickAction.AddListener(std::move(action));
    return button;
}

}  // namespace Controls
