/*
 * Starts the application to the menu with and without a reported save problem and checks that the
 * notice appears only in the first case. The report has to come before StartToMenu, since the menu
 * is built there.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "data/SaveProblem.h"
#include "engine/ui/Text.h"
#include "screens/AppFixture.h"

namespace {

struct SaveCase {
    const char* what;
    const char* problem;  // reported before the menu is built; empty while saving works
    bool shown;
};

// GoogleTest finds this overload by argument type and prints the case's name instead of its raw
// bytes.
void PrintTo(const SaveCase& c, std::ostream* out) {
    *out << c.what;
}

class SaveNoticeTest : public screens_test::AppFixture, public ::testing::WithParamInterface<SaveCase> {
protected:
    // The report is shared state that outlives a test, so it is cleared on both sides.
    SaveNoticeTest() { SaveProblem::Clear(); }
    ~SaveNoticeTest() override { SaveProblem::Clear(); }
};

// A store that cannot save reports it before the menu is built; the menu tells the player.
TEST_P(SaveNoticeTest, TheMenuSaysSoWhenProgressIsNotSaved) {
    const SaveCase& c = GetParam();
    if (*c.problem != '\0') {
        SaveProblem::Report(c.problem);
    }
    StartToMenu();
    tessel::Object* notice = Find("SaveNotice");
    ASSERT_EQ(notice != nullptr, c.shown);
    if (notice != nullptr) {
        EXPECT_EQ(notice->GetComponent<tessel::Text>()->text,
                  "Your progress is not being saved: the game cannot write to its data folder.");
    }
}

// The notice is compared with one fixed sentence, so the path and cause in the report must not
// show up in it.
INSTANTIATE_TEST_SUITE_P(
    Saving, SaveNoticeTest,
    ::testing::Values(SaveCase{"saving", "", false},
                      SaveCase{"not_saving",
                               "Database file '/x/metrics.bytes' cannot be written: Permission denied",
                               true}),
    [](const ::testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.what); });

}  // namespace
