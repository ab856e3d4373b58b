/*
 * Checks how local placement, parents and anchors combine into world placement, for plain
 * transforms and for rect transforms. The earlier tests compare results with numbers worked out by
 * hand. The last one builds a tree of nested rects, reads it, changes one thing and reads it
 * again, and takes its expected values from a copy built after the change. That copy gets local
 * inputs alone, so its world placement has to be computed anew.
 */
#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "support/EngineFixture.h"

using namespace tessel;

namespace {

// Compares by component with an absolute tolerance, since floats that went through a rotation
// seldom come back exact.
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
    // Angles wrap by whole turns: -90 + 360 gives 270, and 725 - 2 * 360 gives 5. The upper end is
    // excluded, so 360 itself reads as 0.
    for (Case c : {Case{{0, 0, -90}, {0, 0, 270}}, Case{{0, 0, 360}, {0, 0, 0}}, Case{{0, 0, 725}, {0, 0, 5}},
                   Case{{-0.0f, 0, -360}, {0, 0, 0}}, Case{{10, 20, 30}, {10, 20, 30}}}) {
        t.SetLocalEulerAngles(c.in);
        ExpectNear(t.localEulerAngles(), c.out);
        Vector3 e = t.localEulerAngles();
        // The tolerance above would let a tiny negative angle pass for 0, so the range is checked
        // exactly.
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
    // The child's (1, 0) is scaled by 2 to (2, 0), turned by 90 degrees to (0, 2) and moved by the
    // parent's (10, 0), which gives (10, 2).
    ExpectNear(child.position(), {10, 2, 0});
    ExpectNear(child.eulerAngles(), {0, 0, 90});
    ExpectNear(child.lossyScale(), {2, 2, 2});
    // The same steps backwards: (10, 4) less the parent's (10, 0) is (0, 4), turned back by 90
    // degrees it is (4, 0), and divided by the scale of 2 it is (2, 0).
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
    // Without a second argument the world placement is kept, so the local position is recomputed
    // as (3, 4) - (1, 2) = (2, 2).
    keepWorld.SetParent(&b);
    ExpectNear(keepWorld.position(), {3, 4, 0});
    ExpectNear(keepWorld.localPosition(), {2, 2, 0});
    keepWorld.SetParent(&a);
    ExpectNear(keepWorld.position(), {3, 4, 0});
    ExpectNear(keepWorld.eulerAngles(), {0, 0, 0});
    // The new parent is turned by 45 degrees, so a world angle of 0 needs a local angle of -45,
    // which reads as 315.
    ExpectNear(keepWorld.localEulerAngles(), {0, 0, 315});

    Transform& keepLocal = Object::Create("kl").transform();
    keepLocal.SetLocalPosition({3, 4, 0});
    keepLocal.SetParent(&b, ParentPlacement::KeepLocal);
    ExpectNear(keepLocal.localPosition(), {3, 4, 0});
    // The local (3, 4) is untouched, so the object jumps in the world to (1, 2) + (3, 4) = (4, 6).
    ExpectNear(keepLocal.position(), {4, 6, 0});

    // A null parent makes the object a root; the world position is kept and becomes the local one.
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
    // The order goes from a, b, c to b, c, a: the siblings behind the moved child close the gap.
    p.GetChild(0).SetAsLastSibling();
    EXPECT_EQ(p.GetChild(0).name(), "b");
    EXPECT_EQ(p.GetChild(2).name(), "a");
    EXPECT_EQ(p.GetChild(2).GetSiblingIndex(), 2);
    // This restores a, b, c, and the lookup of "b/deep" below relies on it, because "deep" is
    // created under the child at index 1.
    p.GetChild(2).SetAsFirstSibling();
    EXPECT_EQ(p.GetChild(0).name(), "a");
    EXPECT_THROW(p.GetChild(3), std::out_of_range);
    Object::Create("deep", &p.GetChild(1));
    // The path is relative to p and its parts are split by slashes; a path that leads nowhere
    // gives null and does not throw, unlike an index past the end.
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
    // Deactivating the parent leaves the child's own flag set. That is why the child becomes
    // active again merely by moving under an active parent, with no call to SetActive on it.
    EXPECT_TRUE(c.activeSelf());
    EXPECT_FALSE(c.activeInHierarchy());
    Object& other = Object::Create("other");
    c.transform().SetParent(&other.transform());
    EXPECT_TRUE(c.activeInHierarchy());
}

TEST_F(CoreTransform, RectTransformRectsAndCorners) {
    Object& canvas = Object::CreateUI("canvas");
    // The cast relies on CreateUI giving its object a RectTransform; an object made by Create
    // would not do here.
    auto& root = static_cast<RectTransform&>(canvas.transform());
    root.SetSizeDelta({1920, 1080});
    Object& panel = Object::CreateUI("panel", &root);
    auto& rt = static_cast<RectTransform&>(panel.transform());

    rt.Place({0.5f, 0.5f}, {200, 100}, {10, 20});
    // A rect is measured from the pivot. With the pivot in the middle, a size of 200 by 100 starts
    // at (-100, -50), wherever the panel is placed.
    EXPECT_EQ(rt.rect(), (Rect{-100, -50, 200, 100}));
    ExpectNear(rt.localPosition(), {10, 20, 0});

    rt.SetAnchorMin({0, 0});
    rt.SetAnchorMax({1, 0});
    rt.SetPivot({0, 0});
    // The size delta is added to the span between the anchors. Horizontally they span the whole
    // root, so the width is 1920 - 20 = 1900; vertically they meet, so the height is the 50
    // itself.
    rt.SetSizeDelta({-20, 50});
    rt.SetAnchoredPosition({10, 0});
    EXPECT_EQ(rt.rect(), (Rect{0, 0, 1900, 50}));
    // The anchors start at the root's lower left corner, (-960, -540), and the pivot is the
    // panel's own lower left corner, so the anchored (10, 0) puts it at (-950, -540).
    ExpectNear(rt.localPosition(), {-950, -540, 0});
    auto corners = rt.GetWorldCorners();
    // Corner 0 is the lower left and corner 2 the upper right one: -950 + 1900 = 950 and -540 + 50
    // = -490.
    ExpectNear(corners[0], {-950, -540, 0});
    ExpectNear(corners[2], {950, -490, 0});

    rt.Stretch();
    EXPECT_EQ(rt.rect().size(), (Vector2{1920, 1080}));
    rt.SetSizeWithCurrentAnchors(Axis::Horizontal, 1000);
    EXPECT_FLOAT_EQ(rt.rect().width, 1000);

    rt.Place({1, 1}, {100, 100}, {0, 0});
    // Setting the local position also rewrites the anchored one. The anchor is the root's upper
    // right corner, (960, 540), so the local (0, 0) lies at (-960, -540) from it. The anchored
    // position has no z, so z is held by the local position alone.
    rt.SetLocalPosition({0, 0, 5});
    EXPECT_EQ(rt.anchoredPosition(), (Vector2{-960, -540}));
    EXPECT_FLOAT_EQ(rt.localPosition().z, 5);
}

// Two canvases, a panel with a card and a card's label under the first; each object is given a
// rotation, a scale and anchors of its own so that every input shows in the label's corners.
struct Table {
    // Objects are made from the root down, because CreateUI and Create take the parent's
    // transform.
    Table() {
        auto ui = [](const char* name, Transform* parent) -> RectTransform& {
            return static_cast<RectTransform&>(Object::CreateUI(name, parent).transform());
        };
        canvas = &ui("canvas", nullptr);
        canvas->SetSizeDelta({1920, 1080});
        other = &ui("other", nullptr);
        other->SetSizeDelta({800, 600});
        // The second root stands off the origin and is turned, so moving the card under it shows
        // in the world even when the card's local values stay the same.
        other->SetLocalPosition({300, 200, 0});
        other->SetLocalEulerAngles({0, 0, 30});
        panel = &ui("panel", canvas);
        // The anchors span 0.8 of the canvas's width and 0.4 of its height, 1536 by 432, so
        // resizing the canvas reaches the panel and what lies under it.
        panel->SetAnchors({0.1f, 0.2f}, {0.9f, 0.6f});
        panel->SetPivot({0.25f, 0.75f});
        panel->SetLocalScale({1.5f, 1.5f, 1});
        card = &ui("card", panel);
        card->SetAnchors({0, 0}, {0.5f, 1});
        card->SetSizeDelta({-10, 20});
        card->SetAnchoredPosition({30, -40});
        card->SetLocalEulerAngles({0, 0, 15});
        label = &ui("label", card);
        label->Stretch();
        label->SetSizeDelta({-8, -8});
        // An ordinary transform below the label shows that rects pass their placement on to
        // children that are not rects.
        plain = &Object::Create("plain", label).transform();
        plain->SetLocalPosition({5, 6, 0});
    }
    // The table does not own these; it has no destructor and merely remembers where the objects
    // are.
    RectTransform* canvas;
    RectTransform* other;
    RectTransform* panel;
    RectTransform* card;
    RectTransform* label;
    Transform* plain;
};

// A transform and the chain above it copied to objects whose placement was never read.
Transform& FreshCopy(const Transform& t) {
    // Recurses to the root first, so the copied parent exists before its child. Siblings are not
    // copied, as they are not part of the chain above the transform.
    Transform* parent = t.parent() != nullptr ? &FreshCopy(*t.parent()) : nullptr;
    const RectTransform* rect = t.AsRectTransform();
    Object& copy = rect != nullptr ? Object::CreateUI("copy", parent) : Object::Create("copy", parent);
    Transform& out = copy.transform();
    out.SetLocalEulerAngles(t.localEulerAngles());
    out.SetLocalScale(t.localScale());
    if (rect == nullptr) {
        out.SetLocalPosition(t.localPosition());
        return out;
    }
    auto& r = *out.AsRectTransform();
    r.SetAnchors(rect->anchorMin(), rect->anchorMax());
    r.SetPivot(rect->pivot());
    r.SetSizeDelta(rect->sizeDelta());
    // The local position is set just for its z, and that overwrites the anchored x and y. The
    // anchored position must therefore come after it, and both come after the anchors, the pivot
    // and the size they depend on.
    r.SetLocalPosition({0, 0, t.localPosition().z});
    r.SetAnchoredPosition(rect->anchoredPosition());
    return out;
}

// A placement read before a change reads after it what a copy never read shows: a change of a
// transform, of one above it, or of its parent is never hidden by what was kept.
TEST_F(CoreTransform, PlacementKeptBetweenReadsFollowsEveryChange) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas capture nothing and reach the objects through
        // the table they are given.
        void (*change)(Table&);
    };
    const Case cases[] = {
        {"parent moved",
         [](Table& t) {
             t.panel->SetLocalPosition({70, -20, 3});
         }},
        {"grandparent rotated",
         [](Table& t) {
             t.panel->SetLocalEulerAngles({0, 0, 40});
         }},
        {"parent rotated by quaternion",
         [](Table& t) {
             t.card->SetLocalRotation(Quaternion::Euler({0, 0, 80}));
         }},
        {"grandparent scaled",
         [](Table& t) {
             t.panel->SetLocalScale({0.5f, 2, 1});
         }},
        {"root resized",
         [](Table& t) {
             t.canvas->SetSizeDelta({1280, 720});
         }},
        {"root moved in the world",
         [](Table& t) {
             t.canvas->SetPosition({11, 12, 0});
         }},
        {"grandparent's anchors",
         [](Table& t) {
             t.panel->SetAnchors({0, 0}, {1, 1});
         }},
        {"grandparent's pivot",
         [](Table& t) {
             t.panel->SetPivot({1, 0});
         }},
        {"parent's size",
         [](Table& t) {
             t.card->SetSizeDelta({100, 50});
         }},
        {"parent's size along one axis",
         [](Table& t) { t.card->SetSizeWithCurrentAnchors(Axis::Vertical, 77); }},
        {"parent's anchored position",
         [](Table& t) {
             t.card->SetAnchoredPosition({-5, 5});
         }},
        {"parent placed",
         [](Table& t) {
             t.card->Place({1, 1}, {60, 90}, {-30, -45});
         }},
        {"parent stretched", [](Table& t) { t.card->Stretch(); }},
        {"own anchors",
         [](Table& t) {
             t.label->SetAnchorMin({0.5f, 0.5f});
         }},
        {"own local position",
         [](Table& t) {
             t.label->SetLocalPosition({1, 2, 3});
         }},
        {"parent moved to another root, local kept",
         [](Table& t) { t.card->SetParent(t.other, ParentPlacement::KeepLocal); }},
        {"parent moved to another root, world kept", [](Table& t) { t.card->SetParent(t.other); }},
        {"parent moved to the scene's root",
         [](Table& t) { t.card->SetParent(nullptr, ParentPlacement::KeepLocal); }},
        {"moved under a sibling of its parent",
         [](Table& t) { t.label->SetParent(t.panel, ParentPlacement::KeepLocal); }},
        {"parent moved under a parent never read",
         [](Table& t) {
             // This parent is made within the change, after the first read, so nothing can have
             // been kept for it yet when the card moves under it.
             auto& fresh = static_cast<RectTransform&>(Object::CreateUI("fresh", t.other).transform());
             fresh.Place({0, 1}, {300, 300}, {40, 40});
             t.card->SetParent(&fresh, ParentPlacement::KeepLocal);
         }},
    };
    auto corners = [](const Transform& plain) {
        // Goes by the parent of the plain transform, so the same reading works for the table and
        // for the copy, where the label has no pointer of its own.
        auto c = plain.parent()->AsRectTransform()->GetWorldCorners();
        return std::array<Vector3, 5>{c[0], c[1], c[2], c[3], plain.position()};
    };
    for (const Case& c : cases) {
        // A new table for each case, so that changes do not add up.
        Table read;
        // This read has to come before the change: it gives the transforms a placement to keep,
        // and without it a stale one could not show up.
        const auto before = corners(*read.plain);
        c.change(read);
        const Transform& fresh = FreshCopy(*read.plain);
        const auto expected = corners(fresh);
        const auto after = corners(*read.plain);
        bool moved = false;
        for (std::size_t i = 0; i < after.size(); ++i) {
            SCOPED_TRACE(std::string(c.what) + ", corner " + std::to_string(i));
            ExpectNear(after[i], expected[i]);
            // One point that moves by more than 0.01 is enough. That is ten times the tolerance of
            // ExpectNear, so rounding does not count as movement.
            moved = moved || (after[i] - before[i]).magnitude() > 1e-2f;
        }
        EXPECT_TRUE(moved) << c.what << ": the change must show in the label, or the case shows nothing";
        EXPECT_EQ(read.label->rect(), fresh.parent()->AsRectTransform()->rect()) << c.what;
    }
}

}  // namespace
