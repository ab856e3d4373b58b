/*
 * Checks how a VareObject finds the parts that sit beside it on its own object, and how its
 * children() map gives access to the objects below. Each test starts from a UI object with one
 * VareObject and attaches parts or descendants to it. An accessor gives null while its part is
 * absent, and finds the part once it has been added to that same object. The map is a snapshot
 * keyed by object name and is refreshed by Update.
 */
#include "frame/VareObject.h"

#include <gtest/gtest.h>

#include "FrameTest.h"
#include "engine/anim/Animator.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/ScrollTable.h"
#include "ui/SpritesCollection.h"

namespace {

using tessel::Object;

class VareObjectTest : public FrameTest {
protected:
    Object& root = Object::CreateUI("Window");
    // Initialised from root, so it has to stay declared after it.
    VareObject& vare = root.AddComponent<VareObject>();
};

TEST_F(VareObjectTest, RectangleAccessorsReadThePlacement) {
    auto& placement = static_cast<tessel::RectTransform&>(root.transform());
    placement.SetSizeDelta({200, 50});
    EXPECT_EQ(vare.rectTransform(), &placement);
    // The origin lies in the middle of the rectangle, so its corner is at minus half of each size:
    // 200 / 2 = 100 and 50 / 2 = 25.
    EXPECT_EQ(vare.rect(), tessel::Rect(-100, -25, 200, 50));

    // Create, unlike CreateUI, gives no RectTransform, so the accessor yields null and the
    // rectangle falls back to a default one.
    Object& plain = Object::Create("Plain");
    auto& plainVare = plain.AddComponent<VareObject>();
    EXPECT_EQ(plainVare.rectTransform(), nullptr);
    EXPECT_EQ(plainVare.rect(), tessel::Rect());
}

TEST_F(VareObjectTest, AccessorsAskAgainWhileEmptyAndNeverAdd) {
    EXPECT_EQ(vare.image(), nullptr);
    EXPECT_EQ(vare.textMesh(), nullptr);
    EXPECT_EQ(vare.canvasGroup(), nullptr);
    // Asking for a missing image must not have added one as a side effect.
    EXPECT_EQ(root.GetComponent<tessel::Image>(), nullptr);

    auto& image = root.AddComponent<tessel::Image>();
    auto& group = root.AddComponent<tessel::CanvasGroup>();
    EXPECT_EQ(vare.image(), &image);
    EXPECT_EQ(vare.canvasGroup(), &group);
    EXPECT_EQ(vare.image(), &image) << "cached";

    // The accessor has already returned this image, so a pointer kept from then would be stale. It
    // has to notice that and look again.
    tessel::DestroyImmediate(image);
    EXPECT_EQ(vare.image(), nullptr) << "a destroyed part counts as empty";
    auto& replacement = root.AddComponent<tessel::Image>();
    EXPECT_EQ(vare.image(), &replacement);

    // Asked once while absent, so that an accessor which remembered the empty answer would fail
    // below.
    EXPECT_EQ(vare.button(), nullptr);
    EXPECT_EQ(vare.animator(), nullptr);
    EXPECT_EQ(vare.spritesCollection(), nullptr);
    auto& button = root.AddComponent<tessel::Button>();
    auto& animator = root.AddComponent<tessel::Animator>();
    auto& sprites = root.AddComponent<SpritesCollection>();
    EXPECT_EQ(vare.button(), &button);
    EXPECT_EQ(vare.animator(), &animator);
    EXPECT_EQ(vare.spritesCollection(), &sprites);
    EXPECT_EQ(vare.scrollTable(), nullptr);

    Object& table = Object::CreateUI("Table", &root.transform());
    auto& scroll = table.AddComponent<ScrollTable>();
    EXPECT_EQ(scroll.scrollTable(), &scroll) << "a ScrollTable is its own VareObject";

    Object& label = Object::CreateUI("Label", &root.transform());
    auto& text = label.AddComponent<tessel::Text>();
    auto& labelVare = label.AddComponent<VareObject>();
    EXPECT_EQ(labelVare.textMesh(), &text);
    EXPECT_EQ(labelVare.image(), nullptr);
}

TEST_F(VareObjectTest, ChildrenMapAttachesAVareObjectToEveryDescendant) {
    Object& icon = Object::CreateUI("Icon", &root.transform());
    Object& panel = Object::CreateUI("Panel", &root.transform());
    Object& deepIcon = Object::CreateUI("Icon", &panel.transform());
    // Added before children() is first called, so the map has to take this one over instead of
    // adding a second.
    auto& existing = panel.AddComponent<VareObject>();

    auto& map = vare.children();
    // Three descendants share two names: both icons fall on the key "Icon", and the one inside
    // Panel replaces the direct child.
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at("Icon").get(), deepIcon.GetComponent<VareObject>()) << "met last wins";
    EXPECT_EQ(map.at("Panel").get(), &existing) << "an existing VareObject is used";
    EXPECT_NE(icon.GetComponent<VareObject>(), nullptr) << "every descendant gets one, even when shadowed";
    EXPECT_EQ(panel.GetComponents<VareObject>().size(), 1u);

    Object& late = Object::CreateUI("Late", &panel.transform());
    EXPECT_EQ(map.count("Late"), 0u);
    map.Update();
    EXPECT_EQ(map.at("Late").get(), late.GetComponent<VareObject>());

    // The inherited lookups still use the map of plain objects.
    EXPECT_EQ(vare.GetChild("Icon"), &deepIcon);
}

}  // namespace
