/*
 * Builds a scrolling table and checks that its rows, their positions and the content's height stay
 * in step through adding, removing, clearing and actualizing. Rows can change in two ways: through
 * calls that update the layout at once, or by writing the count or height fields and then calling
 * Actualize. Most tests run one frame first, since that is when the table finds its content child.
 * Heights follow one rule throughout: the number of rows times the row height, plus the top and
 * bottom indents.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/Prefab.h"
#include "engine/scene/Sprite.h"
#include "support/UiFixture.h"
#include "ui/ClickHandler.h"
#include "ui/ScrollTable.h"

using namespace tessel;

namespace {

// A 400 × 300 table in the middle of the screen whose content hangs from the table's top edge.
class ScrollTableTest : public testing_support::UiFixture {
protected:
    ScrollTableTest() : UiFixture(testing_support::UiStart::OverlayAndEventSystem) {
        Object& tableObject = Object::CreateUI("Table", &canvas->transform());
        Rect(tableObject).Place({0.5f, 0.5f}, {400, 300}, {0, 0});
        Object& contentObject = Object::CreateUI("Content", &tableObject.transform());
        RectTransform& c = Rect(contentObject);
        // Anchors and pivot both sit at the top centre, so when the height grows the content
        // extends downward and its top edge stays put.
        c.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
        c.SetPivot({0.5f, 1.0f});
        // With both anchors at one point the size delta is the size itself: 400 wide, and no
        // height until rows are added.
        c.SetSizeDelta({400, 0});
        c.SetAnchoredPosition({0, 0});
        table = &tableObject.AddComponent<ScrollTable>();
        // The two indents add 10 to every content height in the tests that use this table.
        table->topIndent = 5;
        table->bottomIndent = 5;
        content = &contentObject;
    }

    float ContentHeight() const { return Rect(*content).rect().height; }
    // Takes the place among the content's children, which after a removal is no longer the number
    // in the row's name.
    float RowY(int position) const {
        return Rect(content->transform().GetChild(position).gameObject()).anchoredPosition().y;
    }
    std::vector<std::string> RowNames() const {
        std::vector<std::string> names;
        for (int i = 0; i < content->transform().childCount(); ++i) {
            names.push_back(content->transform().GetChild(i).gameObject().name);
        }
        return names;
    }

    ScrollTable* table = nullptr;
    Object* content = nullptr;
};

TEST_F(ScrollTableTest, LogsAwakeAndFindsItsContentOnTheFirstFrame) {
    EXPECT_TRUE(log->Contains("<b>Table</b>: AWAKE"));
    // The reference stays empty until the first frame, which is why the tests that follow step
    // once before they add rows.
    EXPECT_FALSE(table->content);
    Frames(1);
    ASSERT_TRUE(table->content);
    EXPECT_EQ(&table->content->gameObject(), content);
}

TEST_F(ScrollTableTest, RowsStackBelowTheTopIndentAndTheContentFitsThem) {
    Frames(1);
    for (int i = 0; i < 3; ++i) {
        table->AddRow();
    }
    EXPECT_EQ(table->rowsNumber, 3);
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Row0", "Row1", "Row2"}));
    // Three rows of the default height 10 plus the indents: 3 * 10 + 5 + 5 = 40.
    EXPECT_FLOAT_EQ(ContentHeight(), 40.0f);
    EXPECT_FLOAT_EQ(Rect(*content).rect().width, 400.0f) << "the width is left alone";
    for (int i = 0; i < 3; ++i) {
        // The top edges lie at -5, -15 and -25, negative because y points up and the rows hang
        // from the top.
        EXPECT_FLOAT_EQ(RowY(i), -(i * 10.0f + 5.0f));
        RectTransform& row = Rect(table->GetRow(i));
        EXPECT_EQ(row.anchorMin(), Vector2(0.5f, 1.0f));
        EXPECT_EQ(row.anchorMax(), Vector2(0.5f, 1.0f));
        EXPECT_EQ(row.pivot(), Vector2(0.5f, 1.0f));
        EXPECT_EQ(row.rect().size(), Vector2(400, 10)) << "as wide as the table";
        EXPECT_EQ(row.anchoredPosition().x, 0.0f);
        EXPECT_NE(row.GetComponent<VareObject>(), nullptr);
        EXPECT_NE(row.GetComponent<ClickHandler>(), nullptr);
        EXPECT_EQ(row.GetComponent<Image>(), nullptr) << "no background sprite, no image";
    }
    EXPECT_EQ(table->GetRowSize(), Vector2(400, 10));

    table->RemoveRow(1);
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Row0", "Row2"})) << "rows keep their names";
    // Row2 moves up from -25 to -15 to close the gap, and the content shrinks to 2 * 10 + 10 = 30.
    EXPECT_FLOAT_EQ(RowY(1), -15.0f);
    EXPECT_FLOAT_EQ(ContentHeight(), 30.0f);

    // The second value is read once, when the list is made, so the indexes are -1 and 2. RemoveRow
    // ignores both, while GetRow throws for the same index 2.
    for (int bad : {-1, table->rowsNumber}) {
        table->RemoveRow(bad);
        EXPECT_EQ(table->rowsNumber, 2);
        EXPECT_EQ(RowNames().size(), 2u);
        EXPECT_FLOAT_EQ(ContentHeight(), 30.0f);
    }
    EXPECT_THROW(table->GetRow(2), std::out_of_range);
}

TEST_F(ScrollTableTest, TappedRowsReportTheIndexTheyWereCreatedWith) {
    // Set before any row is added, so each row is created 40 high and the taps below can aim at
    // the middle of a row.
    table->rowHeight = 40;
    table->rowBackground = std::make_shared<Sprite>();
    Frames(1);
    std::vector<int> taps;
    table->OnRowTap.AddListener([&](std::int32_t index) { taps.push_back(index); });
    table->AddRow();
    table->AddRow();
    table->AddRow();
    EXPECT_EQ(table->GetRow(0).GetComponent<Image>()->sprite, table->rowBackground);
    // The table's top edge is at screen y 690; the first row spans 685 down to 645.
    Tap({960, 665});
    // The row created as 1 moves into the first place and the one created as 2 into the second.
    // The same two taps would give 0 and 1 if rows reported their current place.
    table->RemoveRow(0);
    Tap({960, 665});
    Tap({960, 625});
    EXPECT_EQ(taps, (std::vector<int>{0, 1, 2}));
}

TEST_F(ScrollTableTest, ActualizeAddsOrRemovesRowsToMatchTheCount) {
    Frames(1);
    // Writing the field only states the wanted count; rows appear when Actualize compares it with
    // the rows that exist. The log line gives the wanted number first, then the existing one.
    table->rowsNumber = 5;
    table->Actualize();
    EXPECT_TRUE(log->Contains("<b>Table</b>: ROWS NUM: 5  0"));
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Row0", "Row1", "Row2", "Row3", "Row4"}));
    EXPECT_FLOAT_EQ(RowY(4), -45.0f);
    EXPECT_FLOAT_EQ(ContentHeight(), 60.0f);

    log->Clear();
    // Surplus rows are taken from the end, so Row0 and Row1 remain.
    table->rowsNumber = 2;
    table->Actualize();
    EXPECT_TRUE(log->Contains("<b>Table</b>: ROWS NUM: 2  5"));
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Row0", "Row1"}));
    EXPECT_FLOAT_EQ(ContentHeight(), 30.0f);

    log->Clear();
    // The count and height already match the rows, so this call must return without logging.
    table->Actualize();
    EXPECT_TRUE(log->Messages().empty()) << "nothing to do, nothing logged";
}

TEST_F(ScrollTableTest, ActualizeResizesEveryRowWhenTheHeightChanged) {
    Frames(1);
    table->AddRow();
    table->AddRow();
    table->AddRow();
    table->rowHeight = 20;
    table->Actualize();
    // The line holds the row count, the new height and the size the rows had before the change.
    EXPECT_TRUE(log->Contains("<b>Table</b>: ROW, 3, 20, (400, 10, 0)"));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Rect(table->GetRow(i)).rect().size(), Vector2(400, 20));
        // Both the size and the spacing follow the new height: tops at -5, -25 and -45, content 3
        // * 20 + 10 = 70.
        EXPECT_FLOAT_EQ(RowY(i), -(i * 20.0f + 5.0f));
    }
    EXPECT_FLOAT_EQ(ContentHeight(), 70.0f);
}

// Rows hang from the content's top centre whatever the content's own pivot is, after every
// operation that places them.
TEST_F(ScrollTableTest, RowsStayCentredUnderAContentPivotedAtItsTopLeft) {
    // The content is 400 wide, so rows placed relative to this pivot instead of the top centre
    // would be off by 200.
    Rect(*content).SetPivot({0.0f, 1.0f});
    Frames(1);
    for (int i = 0; i < 4; ++i) {
        table->AddRow();
    }
    // Captures by reference and reads the row height on each call, so the expected spacing becomes
    // 20 once the height is changed below.
    auto expectRowsInPlace = [&](const char* after) {
        for (int i = 0; i < content->transform().childCount(); ++i) {
            EXPECT_EQ(Rect(content->transform().GetChild(i).gameObject()).anchoredPosition(),
                      Vector2(0.0f, -(i * table->rowHeight + 5.0f)))
                << "row " << i << " after " << after;
        }
    };
    expectRowsInPlace("AddRow");
    table->RemoveRow(1);
    expectRowsInPlace("RemoveRow");
    table->rowHeight = 20;
    table->Actualize();
    expectRowsInPlace("Actualize");
}

TEST_F(ScrollTableTest, ActualizeTreatsANegativeRowCountAsNone) {
    Frames(1);
    table->AddRow();
    table->AddRow();
    // A negative count must be brought to zero and written back, leaving only the indents: a
    // height of 10.
    table->rowsNumber = -3;
    EXPECT_NO_THROW(table->Actualize());
    EXPECT_EQ(content->transform().childCount(), 0);
    EXPECT_EQ(table->rowsNumber, 0);
    EXPECT_FLOAT_EQ(ContentHeight(), 10.0f);
}

TEST_F(ScrollTableTest, RemoveAllRowsEmptiesTheContentAtOnce) {
    Frames(1);
    table->AddRow();
    // Kept as a Ref because the row outlives its removal: it leaves the content at once but is
    // destroyed only when the frame ends.
    Ref<Object> row = &table->AddRow();
    table->RemoveAllRows();
    EXPECT_EQ(content->transform().childCount(), 0);
    EXPECT_EQ(table->rowsNumber, 0);
    EXPECT_FLOAT_EQ(ContentHeight(), 10.0f);
    // Added in the same frame as the clearing, while the old rows still exist. It must be numbered
    // from 0 and survive their destruction.
    table->AddRow();
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Row0"})) << "numbering starts again";
    EXPECT_TRUE(row) << "destroyed at the end of the frame";
    Frames(1);
    EXPECT_FALSE(row);
    EXPECT_EQ(content->transform().childCount(), 1);
}

TEST_F(ScrollTableTest, RowContentMovesIntoItsRowKeepingItsLocalPlacement) {
    Frames(1);
    // Created without a parent; AddRow moves it under the new row, and its anchored position must
    // not be recalculated on the way.
    Object& label = Object::CreateUI("Label");
    Rect(label).SetAnchoredPosition({12, -3});
    Object& row = table->AddRow(label);
    EXPECT_EQ(label.transform().parent(), &row.transform());
    EXPECT_EQ(Rect(label).anchoredPosition(), Vector2(12, -3)) << "placed against the row's anchors";
}

TEST_F(ScrollTableTest, ContentSetOnTheSceneObjectIsActualizedWhenCreated) {
    // The content is made inside the builder, so the pointer is handed out through this variable,
    // captured by reference.
    Object* built = nullptr;
    Prefab prefab{"Prebuilt", TransformKind::Rect, [&](Object& root) {
                      Rect(root).SetSizeDelta({300, 200});
                      Object& c = Object::CreateUI("Content", &root.transform());
                      Rect(c).SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
                      Rect(c).SetPivot({0.5f, 1.0f});
                      auto& t = root.AddComponent<ScrollTable>();
                      // With the content set in advance the table need not search for it, and the
                      // rows exist straight after Instantiate, with no frame run.
                      t.content = &c.AddComponent<VareObject>();
                      t.rowsNumber = 2;
                      t.rowHeight = 25;
                      built = &c;
                  }};
    Instantiate(prefab, &canvas->transform());
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->transform().childCount(), 2);
    // The indents are left at their defaults, which add nothing: 2 * 25 = 50.
    EXPECT_FLOAT_EQ(Rect(*built).rect().height, 50.0f);
    EXPECT_EQ(Rect(built->transform().GetChild(1).gameObject()).rect().width, 300.0f);
}

}  // namespace
