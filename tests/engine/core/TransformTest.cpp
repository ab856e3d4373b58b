#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "support/EngineFixture.h"

using namespace tessel;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

using CoreTransform = testing_support::EngineFixture;

TEST_F(CoreTransform, EulerAnglesAreKeptInZeroTo360) {
    Transform& t = Object::Create("t").transform();
    struct Case {
        Vector3 in, out;
    };
    for (Case c : {Case{{0, 0, -90}, {0, 0, 270}}, Case{{0, 0, 360}, {0, 0, 0}}, Case{{0, 0, 725}, {0, 0, 5}},
                   Case{{-0.0f, 0, -360}, {0, 0, 0}}, Case{{10, 20, 30}, {10, 20, 30}}}) {
        t.SetLocalEulerAngles(c.in);
        ExpectNear(t.localEulerAngles(), c.out);
        Vector3 e = t.localEulerAngles();
        for (float a : {e.x, e.y, e.z}) {
            EXPECT_GE(a, 0.0f);
            EXPECT_LT(a, 360.0f);
        }
    }
    t.SetLocalEulerAngles({10, 20, 30});
    ExpectNear(t.eulerAngles(), {10, 20, 30});  // round trip through the world rotation
}

TEST_F(CoreTransform, WorldPlacementThroughParents) {
    Transform& parent = Object::Create("p").transform();
    parent.SetLocalPosition({10, 0, 0});
    parent.SetLocalEulerAngles({0, 0, 90});
    parent.SetLocalScale({2, 2, 2});
    Transform& child = Object::Create("c", &parent).transform();
    child.SetLocalPosition({1, 0, 0});
    ExpectNear(child.position(), {10, 2, 0});
    ExpectNear(child.eulerAngles(), {0, 0, 90});
    ExpectNear(child.lossyScale(), {2, 2, 2});
    child.SetPosition({10, 4, 0});
    ExpectNear(child.localPosition(), {2, 0, 0});
}

TEST_F(CoreTransform, SetParentKeepsWorldOrLocalPlacement) {
    Transform& a = Object::Create("a").transform();
    a.SetLocalPosition({5, 5, 0});
    a.SetLocalEulerAngles({0, 0, 45});
    Transform& b = Object::Create("b").transform();
    b.SetLocalPosition({1, 2, 0});

    Transform& keepWorld = Object::Create("kw").transform();
    keepWorld.SetLocalPosition({3, 4, 0});
    keepWorld.SetParent(&b);
    ExpectNear(keepWorld.position(), {3, 4, 0});
    ExpectNear(keepWorld.localPosition(), {2, 2, 0});
    keepWorld.SetParent(&a);
    ExpectNear(keepWorld.position(), {3, 4, 0});
    ExpectNear(keepWorld.eulerAngles(), {0, 0, 0});
    ExpectNear(keepWorld.localEulerAngles(), {0, 0, 315});

    Transform& keepLocal = Object::Create("kl").transform();
    keepLocal.SetLocalPosition({3, 4, 0});
    keepLocal.SetParent(&b, ParentPlacement::KeepLocal);
    ExpectNear(keepLocal.localPosition(), {3, 4, 0});
    ExpectNear(keepLocal.position(), {4, 6, 0});

    keepLocal.SetParent(nullptr);
    EXPECT_EQ(keepLocal.parent(), nullptr);
    ExpectNear(keepLocal.position(), {4, 6, 0});
    EXPECT_THROW(a.SetParent(&keepWorld), std::invalid_argument);  // keepWorld is now a child of a
}

TEST_F(CoreTransform, ChildrenBySiblingIndex) {
    Transform& p = Object::Create("p").transform();
    for (const char* n : {"a", "b", "c"}) {
        Object::Create(n, &p);
    }
    ASSERT_EQ(p.childCount(), 3);
    p.GetChild(0).SetAsLastSibling();
    EXPECT_EQ(p.GetChild(0).name(), "b");
    EXPECT_EQ(p.GetChild(2).name(), "a");
    EXPECT_EQ(p.GetChild(2).GetSiblingIndex(), 2);
    p.GetChild(2).SetAsFirstSibling();
    EXPECT_EQ(p.GetChild(0).name(), "a");
    EXPECT_THROW(p.GetChild(3), std::out_of_range);
    Object::Create("deep", &p.GetChild(1));
    ASSERT_NE(p.Find("b/deep"), nullptr);
    EXPECT_EQ(p.Find("b/none"), nullptr);
    Object& other = Object::Create("other");
    p.GetChild(0).SetParent(&other.transform());
    EXPECT_EQ(p.childCount(), 2);
    EXPECT_EQ(other.transform().childCount(), 1);
}

TEST_F(CoreTransform, DeactivatedParentHidesChildren) {
    Object& p = Object::Create("p");
    Object& c = Object::Create("c", &p.transform());
    p.SetActive(false);
    EXPECT_TRUE(c.activeSelf());
    EXPECT_FALSE(c.activeInHierarchy());
    Object& other = Object::Create("other");
    c.transform().SetParent(&other.transform());
    EXPECT_TRUE(c.activeInHierarchy());
}

TEST_F(CoreTransform, RectTransformRectsAndCorners) {
    Object& canvas = Object::CreateUI("canvas");
    auto& root = static_cast<RectTransform&>(canvas.transform());
    root.sizeDelta = {1920, 1080};
    Object& panel = Object::CreateUI("panel", &root);
    auto& rt = static_cast<RectTransform&>(panel.transform());

    rt.Place({0.5f, 0.5f}, {200, 100}, {10, 20});
    EXPECT_EQ(rt.rect(), (Rect{-100, -50, 200, 100}));
    ExpectNear(rt.localPosition(), {10, 20, 0});

    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 0};
    rt.pivot = {0, 0};
    rt.sizeDelta = {-20, 50};
    rt.anchoredPosition = {10, 0};
    EXPECT_EQ(rt.rect(), (Rect{0, 0, 1900, 50}));
    ExpectNear(rt.localPosition(), {-950, -540, 0});
    auto corners = rt.GetWorldCorners();
    ExpectNear(corners[0], {-950, -540, 0});
    ExpectNear(corners[2], {950, -490, 0});

    rt.Stretch();
    EXPECT_EQ(rt.rect().size(), (Vector2{1920, 1080}));
    rt.SetSizeWithCurrentAnchors(Axis::Horizontal, 1000);
    EXPECT_FLOAT_EQ(rt.rect().width, 1000);

    rt.Place({1, 1}, {100, 100}, {0, 0});
    rt.SetLocalPosition({0, 0, 5});
    EXPECT_EQ(rt.anchoredPosition, (Vector2{-960, -540}));
    EXPECT_FLOAT_EQ(rt.localPosition().z, 5);
}

}  // namespace
