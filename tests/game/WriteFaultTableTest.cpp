#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TableFixture.h"
#include "scenes/DataStores.h"
#include "support/AllOrNothing.h"
#include "support/WriteFault.h"

namespace table_test {
namespace {

using testing_support::ExpectAllOrNothing;
using testing_support::UnitOfWrites;
using testing_support::WriteFault;

// One table for one run of a unit: the fixture's game on a fresh data folder, its last round
// arranged so that seat 2 lays its last card next.
class Table : public TableFixture {
public:
    void TestBody() override {}

    void ToLastCard(const std::vector<int32_t>& balances) {
        StartGame();
        Give("1-9", 1);
        RunToAfterDeal(1.0);
        Arrange({{"1-6", 1}, {"2-a", 2}, {"3-6", 3}}, 1);
        manager->playerBanks = balances;
        manager->bank = 180;
    }
    void EndRound(const char* line) {
        manager->NextPlayerTurn();
        RunUntil([&] { return log->Contains(line); });
    }
    // The payout of the round just ended and the change-over, up to the next deal.
    void PayOut() {
        manager->StartCoroutine(manager->SendMoneyFromBank(2));
        Seconds(0.5);
    }
    void Close() { engine.reset(); }
    std::string Stored() const {
        return testing_support::StoredRows(folder / kMetricsFileName, {"date", "duration", "datetime"});
    }
};

// Every unit is run for each of its writes failing and for storage cut at each of them.
struct TableUnit {
    const char* what;
    std::vector<int32_t> balances;
    bool roundEndedBefore;  // the unit is the payout after the round's end
    const char* until;
};

TEST(TableWriteFaults, EachUnitOfTheTableIsStoredWholeOrNotAtAll) {
    const std::vector<TableUnit> units{
        {"the first round's end: its log, records and the match saved for the first time",
         {350, 350, 350},
         false,
         "ROUND ENDED"},
        {"the last round's end: its log, the match's result and the saved match cleared",
         {350, -20, 350},
         false,
         "GAME ENDED"},
        {"the change-over after a payout: every seat's balance", {350, 350, 350}, true, nullptr},
    };
    WriteFault fault;
    for (const TableUnit& u : units) {
        SCOPED_TRACE(u.what);
        std::unique_ptr<Table> table;
        ExpectAllOrNothing(fault, UnitOfWrites{.setUp =
                                                   [&] {
                                                       table.reset();
                                                       table = std::make_unique<Table>();
                                                       table->ToLastCard(u.balances);
                                                       if (u.roundEndedBefore) {
                                                           table->EndRound("ROUND ENDED");
                                                       }
                                                   },
                                               .run =
                                                   [&] {
                                                       if (u.roundEndedBefore) {
                                                           table->PayOut();
                                                       } else {
                                                           table->EndRound(u.until);
                                                       }
                                                   },
                                               .close = [&] { table->Close(); },
                                               .stored = [&] { return table->Stored(); }});
        table.reset();
    }
}

}  // namespace
}  // namespace table_test
