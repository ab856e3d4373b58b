/*
 * Checks where VerticalLayoutGroup places its children, on a column built afresh for each test. A
 * test adds children, calls LayoutNow and compares the edges of each checked child with exact
 * numbers measured from the column's centre. The column spans -200 to 200 across and -150 to 150
 * up, so the padding leaves -190 to 190 and a top at 140.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/VerticalLayoutGroup.h"
#include "support/UiFixture.h"

namespace tessel::testing {
namespace {

// A 400 x 300 column with padding 10 all round, children of the given sizes.
class VerticalLayoutGroupTest : public testing_support::UiFixture {
protected:
    VerticalLayoutGroupTest() {
        Canvas& canvas = MakeCanvas();
        Object& column = Object::CreateUI("Column", &canvas.transform());
        Rect(column).Place({0.5f, 0.5f}, {400, 300}, {0, 0});
        group = &column.AddComponent<VerticalLayoutGroup>();
        group->padding = RectOffset{10, 10, 10, 10};
    }

    RectTransform& AddChild(Vector2 size, Vector2 pivot = {0.5f, 0.5f}) {
        Object& o = Object::CreateUI("Child", &group->transform());
        Rect(o).SetSizeDelta(size);
        Rect(o).SetPivot(pivot);
        return Rect(o);
    }
    // The child's rectangle in the column's space: left, bottom, right, top.
    static std::vector<float> Edges(RectTransform& child) {
        // rect() is relative to the child's own pivot; adding the local position gives edges that
        // can be compared whatever the pivot is.
        const tessel::Rect r = child.rect();
        const Vector3 p = child.localPosition();
        return {p.x + r.x, p.y + r.y, p.x + r.x + r.width, p.y + r.y + r.height};
    }

    VerticalLayoutGroup* group = nullptr;
};

TEST_F(VerticalLayoutGroupTest, ChildrenStackDownFromTheTopAndSitAcrossByTheAlignment) {
    struct Case {
        TextAnchor alignment;
        float firstLeft;  // of the 100-wide first child
    };
    for (const Case& c : {Case{TextAnchor::UpperLeft, -190}, Case{TextAnchor::UpperCenter, -50},
                          Case{TextAnchor::MiddleRight, 90}}) {
        group->childAlignment = c.alignment;
        // The cases share one column, so the children of the previous case go first.
        while (group->transform().childCount() > 0) {
            DestroyImmediate(group->transform().GetChild(0).gameObject());
        }
        RectTransform& a = AddChild({100, 40});
        RectTransform& b = AddChild({380, 60}, {0, 1});
        group->spacing = 5;
        group->LayoutNow();
        // The first child hangs from 140 down to 100, and the spacing of 5 puts the next top at
        // 95. MiddleRight starts at the top too: only its horizontal part shows, as 190 - 100 =
        // 90.
        EXPECT_EQ(Edges(a), (std::vector<float>{c.firstLeft, 100, c.firstLeft + 100, 140}));
        EXPECT_EQ(Edges(b), (std::vector<float>{-190, 35, 190, 95}))
            << "a child of the full width, own pivot";
    }
}

TEST_F(VerticalLayoutGroupTest, ControlledWidthFillsTheColumnAndALongColumnSticksOutAtTheBottom) {
    group->childControlWidth = true;
    std::vector<RectTransform*> children;
    for (int i = 0; i < 4; ++i) {
        children.push_back(&AddChild({50, 100}));
    }
    group->LayoutNow();
    // The width of 50 gives way to the inner 380. With no spacing the fourth child starts at 140 -
    // 300 = -160.
    EXPECT_EQ(Edges(*children[0]), (std::vector<float>{-190, 40, 190, 140}));
    EXPECT_EQ(Edges(*children[3]), (std::vector<float>{-190, -260, 190, -160}));
}

}  // namespace
}  // namespace tessel::testing
