/*
 * Checks four small layout components by adding each to a fresh object, stepping the engine and
 * reading back the object's state. Sprite lookup and the rectangle reference are checked with no
 * frame run, whereas the timed and scaling components need frames before their effect shows. Timed
 * checks stop shortly before and shortly after a delay, so the exact frame on which it expires
 * does not matter.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/scene/Sprite.h"
#include "support/UiFixture.h"
#include "ui/DestroyMe.h"
#include "ui/ImageScaler.h"
#include "ui/Size2D.h"
#include "ui/SliderFixer.h"
#include "ui/SpritesCollection.h"

using namespace tessel;

namespace {

class LayoutHelpers : public testing_support::UiFixture {
protected:
    LayoutHelpers() : UiFixture(testing_support::UiStart::OverlayAndEventSystem) {}

    static std::shared_ptr<Sprite> Named(const char* name) {
        auto s = std::make_shared<Sprite>();
        s->name = name;
        return s;
    }
};

TEST_F(LayoutHelpers, SpritesAreFoundByNameOrPosition) {
    auto& collection = Object::Create("icons").AddComponent<SpritesCollection>();
    auto coin = Named("coin");
    auto star = Named("star");
    auto secondCoin = Named("coin");
    // The null slot makes the search for "star" step over an empty entry, and the repeated "coin"
    // shows that the earliest match wins.
    collection.sprites = {coin, nullptr, star, secondCoin};
    EXPECT_EQ(collection.GetSprite("coin"), coin) << "the first with the name";
    EXPECT_EQ(collection.GetSprite("star"), star);
    EXPECT_EQ(collection.GetSprite("moon"), nullptr);
    struct Case {
        int index;
        std::shared_ptr<Sprite> expected;
    };
    // With four slots, 4 is one past the end and -1 lies before the start; both must give null
    // instead of failing.
    for (const Case& c :
         {Case{0, coin}, Case{2, star}, Case{3, secondCoin}, Case{4, nullptr}, Case{-1, nullptr}}) {
        EXPECT_EQ(collection.GetSprite(c.index), c.expected) << c.index;
    }
}

TEST_F(LayoutHelpers, DestroyMeRemovesItsObjectAfterItsTimeToLive) {
    Object& parent = Object::Create("burst");
    Object::Create("spark", &parent.transform());
    auto& me = parent.AddComponent<DestroyMe>();
    me.timeToLive = 0.5f;
    // The Ref turns false once its object is destroyed, so it can be tested afterwards, when the
    // plain reference may no longer be used.
    Ref<Object> alive = &parent;
    engine->RunSeconds(0.45);
    EXPECT_TRUE(alive);
    engine->RunSeconds(0.1);
    EXPECT_FALSE(alive);
}

TEST_F(LayoutHelpers, SizeTakesItsOwnRectangle) {
    Object& o = Object::CreateUI("cell", &canvas->transform());
    auto& size = o.AddComponent<Size2D>();
    EXPECT_EQ(size.rectTransform.get(), &Rect(o));
}

TEST_F(LayoutHelpers, SliderFixerResetsAtOnceAndHalfASecondLaterAndAfterEachEnable) {
    Object& handle = Object::CreateUI("handle", &canvas->transform());
    handle.transform().SetLocalPosition({30, 0, 0});
    auto& fixer = handle.AddComponent<SliderFixer>();
    Frames(1);
    EXPECT_EQ(handle.transform().localPosition(), Vector3(0, 0, 0));
    // Moved after the first reset, the handle shows whether a second one comes: it still stands at
    // 40 after 0.45 s and is back at 0 by 0.55 s.
    handle.transform().SetLocalPosition({40, 0, 0});
    engine->RunSeconds(0.45);
    EXPECT_EQ(handle.transform().localPosition().x, 40.0f);
    engine->RunSeconds(0.1);
    EXPECT_EQ(handle.transform().localPosition().x, 0.0f);

    fixer.SetEnabled(false);
    handle.transform().SetLocalPosition({50, 0, 0});
    fixer.SetEnabled(true);
    Frames(1);
    EXPECT_EQ(handle.transform().localPosition().x, 50.0f) << "enabling resets only after the delay";
    engine->RunSeconds(0.5);
    EXPECT_EQ(handle.transform().localPosition().x, 0.0f);
}

TEST_F(LayoutHelpers, ImageScalerCoversTheGuiLayerElseTheFirstCanvas) {
    Object& layer = Object::CreateUI("GUI Layer");
    Rect(layer).SetSizeDelta({200, 400});
    Object& picture = Object::CreateUI("backdrop", &canvas->transform());
    Rect(picture).SetSizeDelta({100, 100});
    picture.AddComponent<Image>();
    picture.AddComponent<ImageScaler>();
    Frames(1);
    // The layer is 400 high and the picture 100, so the scale is 400 / 100 = 4.
    EXPECT_FLOAT_EQ(picture.transform().localScale().y, 4.0f);

    // Removed at once, so that the next scaler finds no layer on its first frame and has to
    // measure the canvas.
    DestroyImmediate(layer);
    Object& other = Object::CreateUI("other", &canvas->transform());
    Rect(other).SetSizeDelta({100, 100});
    other.AddComponent<ImageScaler>();
    Frames(1);
    EXPECT_FLOAT_EQ(other.transform().localScale().y, Rect(canvas->gameObject()).rect().height / 100.0f);
    EXPECT_GT(other.transform().localScale().y, 1.0f);
}

}  // namespace
