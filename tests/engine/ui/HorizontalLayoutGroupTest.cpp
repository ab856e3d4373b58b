/*
 * Checks where a layout group puts the children of a row when they fit, are squeezed, stretched or
 * scaled, and when the layout has to run again after a change. The constructor builds one 500 by
 * 200 row on a canvas; each test adds children, sets fields on the group, lets a layout pass run
 * and compares positions in the row's own space. The tests call LayoutNow themselves, except the
 * last, which goes through engine frames and canvas updates to see that changes are picked up.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/HorizontalLayoutGroup.h"
#include "support/UiFixture.h"

namespace tessel::testing {
namespace {

class HorizontalLayoutGroupTest : public testing_support::UiFixture {
protected:
    HorizontalLayoutGroupTest() {
        canvas = &MakeCanvas();
        Object& row = Object::CreateUI("Row", &canvas->transform());
        // Expected positions count from the middle of this rectangle: the left edge is at x =
        // -250, the right at 250, the bottom at y = -100 and the top at 100.
        Rect(row).Place({0.5f, 0.5f}, {500, 200}, {0, 0});
        group = &row.AddComponent<HorizontalLayoutGroup>();
    }

    RectTransform& AddChild(Vector2 size) {
        Object& o =
            Object::CreateUI("Child" + std::to_string(group->transform().childCount()), &group->transform());
        Rect(o).SetSizeDelta(size);
        return Rect(o);
    }

    // Gives the centres in child order, not from left to right, and skips inactive children. The
    // rect's centre is added because localPosition is that of the pivot. The offset is added
    // unscaled, so for a scaled child the result holds only when its pivot is in the middle.
    std::vector<float> CentresX() const {
        std::vector<float> out;
        for (int i = 0; i < group->transform().childCount(); ++i) {
            auto& child = static_cast<RectTransform&>(group->transform().GetChild(i));
            if (child.gameObject().activeSelf()) {
                out.push_back(child.localPosition().x + child.rect().center().x);
            }
        }
        return out;
    }

    void ExpectCentres(const std::vector<float>& expected) const {
        auto actual = CentresX();
        // Stops before the loop can index past the shorter list. ASSERT returns from this helper
        // only, so the calling test carries on.
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_NEAR(actual[i], expected[i], 1e-3) << "child " << i;
        }
    }

    Canvas* canvas = nullptr;
    HorizontalLayoutGroup* group = nullptr;
};

// One arrangement and its expected result. The centres follow the order of the widths, so a
// reversed row lists its rightmost child first.
struct RowCase {
    const char* name;
    std::vector<float> widths;
    float spacing;
    TextAnchor alignment;
    RectOffset padding;
    bool reverse;
    LayoutOverflow overflow;
    std::vector<float> centres;
};

TEST_F(HorizontalLayoutGroupTest, PlacesARowThatFitsOrOverlapsEvenly) {
    // In Overlap mode a row that is too wide gets its spacing replaced so that the outer children
    // touch the padded edges. Six widths of 100 in 500 give (500 - 600) / 5 = -20, so centres lie
    // 80 apart from -200 on. The result may stay positive: four widths of 100 with spacing 100 end
    // up with 100 / 3 between them. Overflow mode keeps the spacing, so 650 units centred start at
    // -325 and the first centre is -275.
    const RowCase cases[] = {
        {"fits, centred",
         {100, 100, 100},
         10,
         TextAnchor::MiddleCenter,
         {},
         false,
         LayoutOverflow::Overlap,
         {-110, 0, 110}},
        {"fits, left",
         {100, 100, 100},
         10,
         TextAnchor::UpperLeft,
         {},
         false,
         LayoutOverflow::Overlap,
         {-200, -90, 20}},
        {"fits, right with padding",
         {100, 100},
         0,
         TextAnchor::LowerRight,
         {0, 30, 0, 0},
         false,
         LayoutOverflow::Overlap,
         {70, 170}},
        {"fits, reversed",
         {100, 50},
         0,
         TextAnchor::MiddleLeft,
         {20, 0, 0, 0},
         true,
         LayoutOverflow::Overlap,
         {-130, -205}},
        {"overlaps evenly",
         {100, 100, 100, 100, 100, 100},
         10,
         TextAnchor::MiddleCenter,
         {},
         false,
         LayoutOverflow::Overlap,
         {-200, -120, -40, 40, 120, 200}},
        {"overlaps mixed widths",
         {100, 20, 100, 100, 100, 100},
         0,
         TextAnchor::MiddleCenter,
         {},
         false,
         LayoutOverflow::Overlap,
         {-200, -144, -88, 8, 104, 200}},
        {"overlaps inside padding",
         {100, 100, 100, 100, 100},
         0,
         TextAnchor::MiddleCenter,
         {50, 50, 0, 0},
         false,
         LayoutOverflow::Overlap,
         {-150, -75, 0, 75, 150}},
        {"spacing squeezed without overlap",
         {100, 100, 100, 100},
         100,
         TextAnchor::MiddleCenter,
         {},
         false,
         LayoutOverflow::Overlap,
         {-200, -66.6667f, 66.6667f, 200}},
        {"one too wide child is aligned",
         {600},
         0,
         TextAnchor::MiddleCenter,
         {},
         false,
         LayoutOverflow::Overlap,
         {0}},
        {"overflow keeps spacing",
         {100, 100, 100, 100, 100, 100},
         10,
         TextAnchor::MiddleCenter,
         {},
         false,
         LayoutOverflow::Overflow,
         {-275, -165, -55, 55, 165, 275}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The removal has to be immediate: childCount must drop on each pass or this loop would
        // not end.
        while (group->transform().childCount() > 0) {
            DestroyImmediate(group->transform().GetChild(0).gameObject());
        }
        for (float w : c.widths) {
            AddChild({w, 80});
        }
        // Every case sets all five of these fields, so nothing carries over from the case before
        // it in the shared group.
        group->spacing = c.spacing;
        group->childAlignment = c.alignment;
        group->padding = c.padding;
        group->reverseArrangement = c.reverse;
        group->overflow = c.overflow;
        group->LayoutNow();
        ExpectCentres(c.centres);
    }
}

TEST_F(HorizontalLayoutGroupTest, ChildAlignmentPlacesChildrenVerticallyByTheirPivots) {
    RectTransform& child = AddChild({100, 80});
    // With the pivot in the top left corner, localPosition gives the child's top and left edges
    // instead of its centre.
    child.SetPivot({0, 1});
    group->padding = {0, 0, 15, 5};
    // The padding is 15 at the top and 5 at the bottom, which leaves 180 of the 200 units. The
    // expected top edges are 85, 35 and -15; for the middle one, half of the 100 spare units lies
    // below the child.
    const std::pair<TextAnchor, float> cases[] = {
        {TextAnchor::UpperCenter, 100 - 15},
        {TextAnchor::MiddleCenter, -100 + 5 + (180 - 80) / 2.0f + 80},
        {TextAnchor::LowerCenter, -100 + 5 + 80},
    };
    for (auto [anchor, top] : cases) {
        group->childAlignment = anchor;
        group->LayoutNow();
        EXPECT_NEAR(child.localPosition().y, top, 1e-3) << static_cast<int>(anchor);
        // The three anchors share the horizontal centre, so the left edge of the 100 wide child
        // stays at -50.
        EXPECT_NEAR(child.localPosition().x, -50, 1e-3);
    }
}

TEST_F(HorizontalLayoutGroupTest, ControlledChildrenShareTheWidthAndTakeTheHeight) {
    group->childControlWidth = true;
    group->childControlHeight = true;
    group->spacing = 20;
    // Padding leaves 480 by 180. Three gaps of 20 take 60 of the width, and the remaining 420
    // gives each of the four children 105, whatever their own 30 by 30 size. The first centre is
    // -240 + 52.5 = -187.5, and the next ones follow 125 apart.
    group->padding = {10, 10, 10, 10};
    std::vector<RectTransform*> children;
    for (int i = 0; i < 4; ++i) {
        children.push_back(&AddChild({30, 30}));
    }
    group->LayoutNow();
    for (RectTransform* c : children) {
        EXPECT_NEAR(c->size().x, 105, 1e-3);
        EXPECT_NEAR(c->size().y, 180, 1e-3);
    }
    ExpectCentres({-187.5f, -62.5f, 62.5f, 187.5f});
}

TEST_F(HorizontalLayoutGroupTest, ForceExpandSharesTheFreeWidthAmongTheCells) {
    // The free width is split equally and added to each child's own width, 175 apiece here. The
    // first cell runs from -250 to 25 and the second from 25 to 250. The children keep their
    // widths.
    group->childForceExpandWidth = true;
    group->childAlignment = TextAnchor::MiddleCenter;
    AddChild({100, 10});
    AddChild({50, 10});
    group->LayoutNow();
    // 350 free units: cells of 275 and 225, each child centred in its own.
    ExpectCentres({-112.5f, 137.5f});
}

TEST_F(HorizontalLayoutGroupTest, ScaledChildrenTakeScaledSpaceWhenAsked) {
    // The half-scaled child takes 50 units instead of 100, so it covers -250 to -200 and the
    // full-size one after it covers -200 to -100.
    group->childScaleWidth = true;
    group->childAlignment = TextAnchor::MiddleLeft;
    RectTransform& a = AddChild({100, 10});
    a.SetLocalScale({0.5f, 0.5f, 1});
    AddChild({100, 10});
    group->LayoutNow();
    EXPECT_NEAR(a.localPosition().x, -250 + 25, 1e-3);
    ExpectCentres({-225, -150});
}

TEST_F(HorizontalLayoutGroupTest, LaysOutAgainWhenChildrenOrItsSizeChange) {
    group->childAlignment = TextAnchor::MiddleCenter;
    AddChild({100, 10});
    RectTransform& second = AddChild({100, 10});
    // No LayoutNow from here on: adding a child has to be enough for the frame to place the row.
    engine->Step();
    ExpectCentres({-50, 50});

    RectTransform& third = AddChild({100, 10});
    engine->Step();
    ExpectCentres({-100, 0, 100});

    // An inactive child takes no space, so the two left over close up around the middle.
    second.gameObject().SetActive(false);
    engine->Step();
    ExpectCentres({-50, 50});
    second.gameObject().SetActive(true);

    // A child moved by hand stays put while nothing else changes.
    Canvas::ForceUpdateCanvases();
    third.SetAnchoredPosition({400, 0});
    engine->Step();
    EXPECT_NEAR(third.anchoredPosition().x, 400, 1e-3);

    // Reordering lays the row out again.
    third.SetAsFirstSibling();
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(&group->transform().GetChild(0), &third);
    ExpectCentres({-100, 0, 100});
    EXPECT_NEAR(third.localPosition().x, -100, 1e-3);

    // So does a child that is waiting to be destroyed at the end of the frame.
    Destroy(second.gameObject());
    Canvas::ForceUpdateCanvases();
    // Only this child is checked, because CentresX leaves out inactive children but has no rule
    // for one that awaits destruction. With two children left to place, the first one's centre is
    // at -50.
    EXPECT_NEAR(third.localPosition().x, -50, 1e-3);
    engine->Step();

    // And a change of the row's own size with an overlapping row.
    for (int i = 0; i < 4; ++i) {
        // Two children remain, so four more make six widths of 100 and the row no longer fits.
        AddChild({100, 10});
    }
    Canvas::ForceUpdateCanvases();
    ExpectCentres({-200, -120, -40, 40, 120, 200});
    // At 400 wide the spacing becomes (400 - 600) / 5 = -40, which puts the centres 60 apart
    // instead of 80.
    Rect(group->gameObject()).SetSizeDelta({400, 200});
    Canvas::ForceUpdateCanvases();
    ExpectCentres({-150, -90, -30, 30, 90, 150});
}

}  // namespace
}  // namespace tessel::testing
