/*
 * Plays the human's cards with the pointer and follows what the table does with them. A release is
 * decided at once, so a card's status changes before its flight is over; isAnimated stays true
 * meanwhile and no other card can be taken. The tests therefore read the status right after the
 * release, and the parent, scale and position only after some game time has run. Where a card may
 * be dropped, and which cards may be pressed, is checked without a drag, by calling the card
 * directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "TableFixture.h"

namespace table_test {
namespace {

// The human holds the first card of the round and the table waits for it.
class CardHandling : public TableFixture {
protected:
    // The hands are settled before the deal is run to its end. With 1-9 seat 1 holds the opening
    // card and has the turn; 2-7 is there as a card that the table will refuse.
    CardHandling() {
        StartGame();
        Give("1-9", 1);
        Give("2-7", 1);
        RunToAfterDeal(1.0);
    }

    tessel::Vector2 BoardCentre() { return ScreenOf(*manager->dropZone); }
    // Reads the order from the children of the hand's transform, skipping those that are not
    // cards. A card being dragged or flying has another parent and is missing from the list.
    std::vector<std::string> HandOrder() {
        std::vector<std::string> order;
        tessel::Transform& hand = *manager->playerCardGroups[0];
        for (int i = 0; i < hand.childCount(); ++i) {
            if (auto* card = hand.GetChild(i).gameObject().GetComponent<CardController>()) {
                order.push_back(TableModel::CardName(card->suit, card->value));
            }
        }
        return order;
    }
};

TEST_F(CardHandling, ARefusedCardFliesBackIntoItsSortedPlace) {
    CardController& card = Card("2-7");
    // Order and position are noted before the drag, which takes the card out of the hand's
    // transform.
    const std::vector<std::string> order = HandOrder();
    const tessel::Vector3 home = card.transform().position();

    DragAndRelease(GripOf(card), BoardCentre());
    EXPECT_EQ(card.status, Status::onHands) << "back in hand at the release";
    EXPECT_TRUE(manager->isAnimated);
    EXPECT_FALSE(manager->draggedCard);
    EXPECT_TRUE(card.transform().parent() == manager->draggedCardsLayer.get());

    // Another card cannot be taken while one flies.
    tessel::PointerEventData pointer;
    Card("1-9").OnPointerDown(pointer);
    EXPECT_FALSE(manager->draggedCard);

    Seconds(0.35);
    EXPECT_FALSE(manager->isAnimated);
    EXPECT_TRUE(card.transform().parent() == manager->playerCardGroups[0].get());
    EXPECT_EQ(card.transform().localScale().x, 1.0f);
    EXPECT_EQ(HandOrder(), order);
    Frames(1);
    EXPECT_LT(std::abs(card.transform().position().x - home.x), 1.0f);
    EXPECT_EQ(Card("1-9").status, Status::onHands);
    // The refused drop must leave the demand for the opening card as it was.
    EXPECT_EQ(manager->requiredTurnSuit, 1);
}

TEST_F(CardHandling, TheFirstCardDroppedOnTheBoardFliesToItsCellAndTheTurnMovesOn) {
    CardController& card = Card("1-9");
    CellController& cell = Cell(card);
    DragAndRelease(GripOf(card), BoardCentre());
    EXPECT_EQ(card.status, Status::onTable) << "laid at the release";
    EXPECT_TRUE(cell.isOccupied);
    EXPECT_TRUE(cell.cardController == &card);
    // Laying the opening card lifts the demand for it: both fields go back to 0.
    EXPECT_EQ(manager->requiredTurnSuit, 0);
    EXPECT_EQ(manager->requiredTurnValue, 0);
    const double released = tessel::Time::timeAsDouble();

    RunUntil([&] { return Played("domino_click") > 0; });
    const double sounded = tessel::Time::timeAsDouble() - released;
    // The tolerance below 0.2 s is only for rounding, since whole frames can make the sound late
    // but not early.
    EXPECT_GE(sounded, 0.2 - 1e-4);
    EXPECT_LT(sounded, 0.3) << "the sound comes before the card lands";
    EXPECT_TRUE(manager->isAnimated);

    RunUntil([&] { return !manager->isAnimated; });
    EXPECT_TRUE(card.transform().parent() == manager->cardsOnTableLayer.get());
    EXPECT_NEAR(card.transform().localScale().x, 0.61f, 1e-5);
    EXPECT_FALSE(card.shadow->enabled());
    const tessel::Vector2 at = ScreenOf(card);
    // A laid card does not rest exactly on its cell's position but 1.105 lower in y.
    const tessel::Vector2 target = ScreenOf(cell) - tessel::Vector2{0, 1.105f};
    EXPECT_NEAR(at.x, target.x, 0.01f);
    EXPECT_NEAR(at.y, target.y, 0.01f);

    Seconds(0.6);
    EXPECT_NE(manager->whatPlayerIsMakingTurn, 1) << "the next seat has the turn";
}

TEST_F(CardHandling, ACardCountsAsDroppedOnlyStrictlyInsideTheZone) {
    Arrange({{"1-8", 1}, {"1-6", 1}, {"2-6", 2}, {"3-6", 3}}, 1);
    // 1-8 is legal (the nine lies on the board), 1-6 is not (the seven is still missing).
    Cell(Card("1-7")).isOccupied = false;
    CardController& legal = Card("1-8");
    CardController& illegal = Card("1-6");
    // Corners 0 and 2 lie diagonally opposite, which is enough to span the upright zone.
    const auto corners = manager->dropZone->GetWorldCorners();
    const tessel::Vector3 bottomLeft = corners[0];
    const tessel::Vector3 topRight = corners[2];
    const float midX = (bottomLeft.x + topRight.x) / 2;
    const float midY = (bottomLeft.y + topRight.y) / 2;
    struct Case {
        const char* where;
        float x, y;
        bool inside;
    };
    // The edge itself counts as outside. Half a unit changes the answer: x = bottomLeft.x is
    // refused, bottomLeft.x + 0.5 is accepted.
    const std::vector<Case> cases{
        {"the middle", midX, midY, true},
        {"on the left edge", bottomLeft.x, midY, false},
        {"just inside the left edge", bottomLeft.x + 0.5f, midY, true},
        {"on the right edge", topRight.x, midY, false},
        {"on the bottom edge", midX, bottomLeft.y, false},
        {"just inside the bottom edge", midX, bottomLeft.y + 0.5f, true},
        {"on the top edge", midX, topRight.y, false},
        {"outside", topRight.x + 40, midY, false},
    };
    for (const Case& c : cases) {
        legal.transform().SetPosition({c.x, c.y, legal.transform().position().z});
        illegal.transform().SetPosition({c.x, c.y, illegal.transform().position().z});
        // CheckForDrop gives the card's own cell or null. Comparing it with the cell makes a bool
        // that can be set against the expected one.
        EXPECT_EQ(legal.CheckForDrop() == &Cell(legal), c.inside) << c.where;
        EXPECT_EQ(illegal.CheckForDrop(), nullptr) << c.where << ": an illegal card is never laid";
    }
}

TEST_F(CardHandling, APressIsRefusedOnCardsTheHumanMayNotTake) {
    tessel::PointerEventData pointer;
    struct Case {
        const char* what;
        // A function, so that the card is looked up when its case runs and not when the table of
        // cases is built.
        std::function<CardController&()> card;
        int32_t turn;
    };
    CardController& laid = Card("1-9");
    // Only the status is changed. The card is still the human's and its case runs on the human's
    // turn, so the status alone has to cause the refusal.
    laid.status = Status::onTable;
    CardController* botCard = nullptr;
    for (const auto& card : manager->cardControllers) {
        if (card->player == 2) {
            botCard = card.get();
        }
    }
    // Each case breaks a different condition. The bot's card is tried on the bot's own turn, so a
    // check that merely compared the card's seat with the turn would let it through.
    const std::vector<Case> cases{
        {"a bot's card", [&]() -> CardController& { return *botCard; }, 2},
        {"a card on the board", [&]() -> CardController& { return laid; }, 1},
        {"the human's card on another seat's turn", [&]() -> CardController& { return Card("2-7"); }, 3},
    };
    for (const Case& c : cases) {
        manager->whatPlayerIsMakingTurn = c.turn;
        CardController& card = c.card();
        const Status before = card.status;
        card.OnPointerDown(pointer);
        EXPECT_FALSE(manager->draggedCard) << c.what;
        EXPECT_EQ(card.status, before) << c.what;
    }
}

}  // namespace
}  // namespace table_test
