#include <gtest/gtest.h>

#include <string>

#include "TableFixture.h"
#include "data/MetricsTypes/achievements_log.h"
#include "data/SaveProblem.h"
#include "engine/ui/Text.h"
#include "screens/GameOverController.h"
#include "screens/RoundOverController.h"
#include "screens/SaveNotice.h"
#include "support/FullDisk.h"

namespace table_test {
namespace {

// Made before the table's stores open their files, so that they write through it.
struct WithFullDisk {
    testing_support::FullDisk disk;
};

class FullDiskTable : protected WithFullDisk, public TableFixture {
protected:
    FullDiskTable() { SaveProblem::Clear(); }
    ~FullDiskTable() override { SaveProblem::Clear(); }
};

// The disk fills during a match: the round that ends on it is not stored (nor half of it), the
// player is told, and the match plays on to its next round; the stored match stays at the last
// round that was saved.
TEST_F(FullDiskTable, ARoundEndingOnAFullDiskIsNotStoredAndTheMatchPlaysOn) {
    StartGame();
    Give("1-9", 1);
    RunToAfterDeal(1.0);
    Arrange({{"1-6", 1}, {"2-a", 2}, {"3-6", 3}}, 1);
    manager->bank = 180;
    const int32_t saved = Get("save_p2_points");
    const int32_t savedBots = Get("save_last_bot_id");

    disk.Fill(true);
    manager->NextPlayerTurn();
    RunUntil([&] { return log->Contains("ROUND ENDED"); });
    EXPECT_NE(SaveProblem::text().find("cannot be written: database or disk is full"), std::string::npos)
        << SaveProblem::text();
    EXPECT_TRUE(log->Contains("The round was not saved and the game plays on: database or disk is full"));
    manager->StartCoroutine(manager->SendMoneyFromBank(2));
    RunUntil([&] { return manager->roundNumber == 2; });

    disk.Fill(false);
    EXPECT_TRUE(Metrics().GetTableData<MetricsTypes::achievements_log>().empty());
    EXPECT_EQ(Get("save_p2_points"), saved);
    EXPECT_EQ(Get("save_last_bot_id"), savedBots);
}

// The disk fills as a round ends: the table says it is not saving, the round-over window's
// Continue still counts the round (not kept), pays out and deals, and the match plays on through
// its last round to the game-over window.
TEST_F(FullDiskTable, OnAFullDiskTheMatchGoesOnThroughItsWindowsToItsEnd) {
    StartGame();
    Give("1-9", 1);
    RunToAfterDeal(1.0);
    tessel::Object& notice = *manager->GetComponent<SaveNotice>()->notice;
    EXPECT_FALSE(notice.activeSelf()) << "saving works";
    Arrange({{"1-6", 1}, {"2-a", 2}, {"3-6", 3}}, 1);
    manager->bank = 180;

    disk.Fill(true);
    manager->NextPlayerTurn();
    RunUntil([] { return tessel::Object::FindObjectOfType<RoundOverController>() != nullptr; });
    Frames(1);
    EXPECT_TRUE(notice.activeSelf());
    EXPECT_EQ(notice.GetComponent<tessel::Text>()->text, "Progress is not being saved");
    tessel::Object::FindObjectOfType<RoundOverController>()->OnContinue();
    RunUntil([&] { return manager->roundNumber == 2 && manager->whatPlayerIsMakingTurn != 0; });
    EXPECT_TRUE(
        log->Contains("'rounds_played' was not saved and the game plays on: database or disk is full"));

    Arrange({{"1-6", 1}, {"2-a", 2}, {"3-6", 3}}, 1);
    manager->playerBanks[2] = -5;
    manager->NextPlayerTurn();
    RunUntil([] { return tessel::Object::FindObjectOfType<GameOverController>() != nullptr; });
    EXPECT_TRUE(log->Contains("GAME ENDED"));
    EXPECT_TRUE(log->Contains("The match was not saved and the game plays on"));
}

}  // namespace
}  // namespace table_test
