/*
 * Drives presses, moves and releases through the event system and checks which callbacks the
 * pointer components raise, in what order and with which position. Each gesture is a sequence of
 * injected pointer states, and listeners append to local records that are compared afterwards. The
 * later tests add a draggable card by hand, with and without a canvas group, to check its
 * movement, its place among its siblings and whether a drop reaches what lies under it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/CanvasGroup.h"
#include "support/UiFixture.h"
#include "ui/ClickHandler.h"
#include "ui/DraggHandler.h"
#include "ui/Draggable.h"
#include "ui/DropHandler.h"

using namespace tessel;

namespace {

class PointerHandlers : public testing_support::UiFixture {
protected:
    PointerHandlers() : UiFixture(testing_support::UiStart::OverlayAndEventSystem) {}
};

// A draggable card carrying a click and a drag handler over the screen, and a drop zone beside it.
class HandledCardAndZone : public PointerHandlers {
protected:
    // The member initialisers below run before this body, so the card and its two handlers already
    // exist when the group and then the draggable are added.
    HandledCardAndZone() {
        card.gameObject().AddComponent<CanvasGroup>();
        card.gameObject().AddComponent<Draggable>();
    }

    // Declaration order matters here: the handlers are initialised from the two images, so the
    // images must stay above them.
    Image& card = ImageAt("Card", {500, 500}, {100, 100});
    Image& zone = ImageAt("Zone", {1000, 500}, {200, 200});
    ClickHandler& click = card.gameObject().AddComponent<ClickHandler>();
    DraggHandler& drag = card.gameObject().AddComponent<DraggHandler>();
    DropHandler& drop = zone.gameObject().AddComponent<DropHandler>();
};

TEST_F(HandledCardAndZone, ClickDragAndDropAreForwardedWithTheEventRecord) {
    std::vector<std::string> heard;
    std::vector<Vector2> positions;
    click.onClick.AddListener([&](PointerEventData& e) {
        heard.push_back("click");
        positions.push_back(e.position);
    });
    drag.onDrag.AddListener([&](PointerEventData&, DragPhase phase) {
        heard.push_back("drag" + std::to_string(static_cast<int>(phase)));
    });
    drop.onDrop.AddListener([&](PointerEventData& e) {
        heard.push_back("drop");
        positions.push_back(e.position);
    });

    // A tap has no movement, so the drag handler reports only phase 0, on the way to the click.
    Tap({500, 500});
    EXPECT_EQ(heard, (std::vector<std::string>{"drag0", "click"}));
    EXPECT_EQ(positions, (std::vector<Vector2>{{500, 500}}));

    heard.clear();
    positions.clear();
    Press({500, 500});
    // Two moves while pressed give one phase 1 and two phase 2 reports. The drop then comes before
    // the closing phase 3, and no click follows a drag.
    Pointer({700, 500}, PointerButtonState::Pressed);
    Pointer({1000, 500}, PointerButtonState::Pressed);
    Release({1000, 500});
    EXPECT_EQ(heard, (std::vector<std::string>{"drag0", "drag1", "drag2", "drag2", "drop", "drag3"}));
    EXPECT_EQ(positions, (std::vector<Vector2>{{1000, 500}}));
}

TEST_F(HandledCardAndZone, DisabledHandlersForwardNothing) {
    // The listeners are attached and the gestures are ones that would raise click, drag and drop,
    // so a count of zero can only come from the flags.
    click.disableHandler = drag.disableHandler = drop.disableHandler = true;
    int heard = 0;
    click.onClick.AddListener([&](PointerEventData&) { ++heard; });
    drag.onDrag.AddListener([&](PointerEventData&, DragPhase) { ++heard; });
    drop.onDrop.AddListener([&](PointerEventData&) { ++heard; });
    Tap({500, 500});
    Press({500, 500});
    Pointer({1000, 500}, PointerButtonState::Pressed);
    Release({1000, 500});
    EXPECT_EQ(heard, 0);
}

TEST_F(PointerHandlers, DraggableFollowsThePointerOnTopAndLetsTheDropTargetBeHit) {
    Image& card = ImageAt("Card", {500, 500}, {100, 100});
    Image& zone = ImageAt("Zone", {1000, 500}, {200, 200});
    // Created after the card, this image is the last sibling, so the card has to be moved to reach
    // the top. It sits in a far corner, away from the gestures.
    ImageAt("Last", {1800, 1000}, {10, 10});
    auto& group = card.gameObject().AddComponent<CanvasGroup>();
    card.gameObject().AddComponent<Draggable>();
    auto& drop = zone.gameObject().AddComponent<DropHandler>();
    int drops = 0;
    drop.onDrop.AddListener([&](PointerEventData&) { ++drops; });
    // Movement is measured from here: the pointer goes from (500, 500) to (540, 470), so the card
    // must shift by (40, -30) and keep its depth.
    const Vector3 start = card.transform().position();

    Press({500, 500});
    Pointer({540, 470}, PointerButtonState::Pressed);
    EXPECT_FALSE(group.blocksRaycasts) << "hits pass through while dragged";
    Vector3 moved = card.transform().position();
    EXPECT_FLOAT_EQ(moved.x - start.x, 40.0f);
    EXPECT_FLOAT_EQ(moved.y - start.y, -30.0f);
    EXPECT_EQ(moved.z, start.z);
    EXPECT_EQ(card.transform().GetSiblingIndex(), canvas->transform().childCount() - 1);
    // The card now covers the zone at the pointer, so the drop can arrive only because the card's
    // group lets hits through. The release must switch blocking back on.
    Pointer({1000, 500}, PointerButtonState::Pressed);
    Release({1000, 500});
    EXPECT_EQ(drops, 1) << "the zone under the dragged card received the drop";
    EXPECT_TRUE(group.blocksRaycasts);
}

TEST_F(PointerHandlers, DraggableWithoutGroupStillFollowsThePointer) {
    Image& card = ImageAt("Card", {500, 500}, {100, 100});
    auto& draggable = card.gameObject().AddComponent<Draggable>();
    EXPECT_FALSE(draggable.canvasGroup);
    const Vector3 start = card.transform().position();
    Press({500, 500});
    Pointer({520, 500}, PointerButtonState::Pressed);
    Pointer({560, 520}, PointerButtonState::Pressed);
    Release({560, 520});
    // The two moves add up: 20 and then 40 across make 60, with 20 up in the second.
    EXPECT_FLOAT_EQ(card.transform().position().x - start.x, 60.0f);
    EXPECT_FLOAT_EQ(card.transform().position().y - start.y, 20.0f);
}

}  // namespace
