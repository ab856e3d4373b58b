/*
 * Checks the profile component against the metrics store it loads from and writes to. Seed and the
 * fixture's Begin both build the objects and run the first frame, in which the profile loads its
 * fields; Seed also writes variables in between. The tests then call the change methods or let
 * engine time pass, and compare the fields, the store's values and, through a second connection,
 * the file itself. Fields and store can differ between calls, and several tests depend on that.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "ProfileFixture.h"
#include "engine/loop/Engine.h"
#include "engine/notify/NotificationManager.h"

namespace {

using profile_test::ProfileFixture;

class ProfileTest : public ProfileFixture {
protected:
    // Seeds variables before the profile's first frame.
    void Seed(const std::function<void(DataManager&)>& write) {
        // The order matters: Build creates the store that write needs, and the profile reads it in
        // the first frame. Values written after that frame would miss the load.
        Build();
        write(*G::O->Metrics);
        Frames(1);
    }
};

TEST_F(ProfileTest, FirstFrameLoadsTheFieldsFromTheStore) {
    Seed([](DataManager& metrics) {
        metrics.SetVariable("id", 17);
        metrics.SetVariable("level", 4);
        metrics.SetVariable("exp", 230);
        metrics.SetVariable("energy", 9);
        // 1250.75 has an exact float form, so the 1250 expected below shows truncation; rounding
        // would give 1251.
        metrics.SetVariable("money", 1250.75f);
        metrics.SetVariable("username", std::string("Ann"));
    });
    EXPECT_EQ(profile->id, 17);
    EXPECT_EQ(profile->level, 4);
    EXPECT_EQ(profile->exp, 230);
    EXPECT_EQ(profile->energy, 9);
    EXPECT_EQ(profile->money, 1250) << "numbers are truncated";
    EXPECT_EQ(profile->username, "Ann");
    EXPECT_EQ(Metrics().GetVariable("username").text, "Ann");
}

TEST_F(ProfileTest, NewProfileIsNamedPlayerAndGetsAFreeEnergyTime) {
    // The time is emptied so that the "0" found in the file below must have been written by the
    // profile.
    Seed([](DataManager& metrics) { metrics.SetVariable("free_energy_time", std::string("")); });
    EXPECT_EQ(profile->username, "Player");
    EXPECT_EQ(profile->level, 1);
    const auto stored = Inspect().QueryRows(
        "SELECT name, text FROM Variables WHERE name IN ('username', 'free_energy_time') ORDER BY name");
    // Sorted by name, free_energy_time comes first and username second.
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].Text("text"), "0");
    EXPECT_EQ(stored[1].Text("text"), "Player");
}

struct NameCase {
    const char* name;
    tessel::SystemLanguage language;
    // An empty string stands for a profile that has no name yet.
    const char* stored;
    const char* expected;
};

class DefaultNameTest : public ProfileTest, public testing::WithParamInterface<NameCase> {};

TEST_P(DefaultNameTest, ANewProfilesNameFollowsItsLanguageAndAGivenNameIsKept) {
    const NameCase& c = GetParam();
    // The language has to be set before Seed, because Build copies it into the localization
    // manager.
    language = c.language;
    Seed([&](DataManager& metrics) { metrics.SetVariable("username", std::string(c.stored)); });
    EXPECT_EQ(profile->username, c.expected);
    EXPECT_EQ(Metrics().GetVariable("username").text, c.expected);
}

// The last case holds the rule most easily broken: a stored "Player" counts as a given name and
// isn't translated when the language is Russian.
INSTANTIATE_TEST_SUITE_P(
    Profile, DefaultNameTest,
    testing::Values(NameCase{"NewInRussian", tessel::SystemLanguage::Russian, "",
                             "\xD0\x98\xD0\xB3\xD1\x80\xD0\xBE\xD0\xBA"},
                    NameCase{"NewInEnglish", tessel::SystemLanguage::English, "", "Player"},
                    NameCase{"TypedKeptInRussian", tessel::SystemLanguage::Russian, "Ann", "Ann"},
                    NameCase{"EnglishDefaultKeptInRussian", tessel::SystemLanguage::Russian, "Player",
                             "Player"}),
    [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

TEST_F(ProfileTest, NotificationsAreSetUpAndTheFreeEnergyCountdownFollowsOneSecondLater) {
    // The store holds numbers as 32-bit floats; a time this size stays exact at a multiple of 128.
    Seed([](DataManager& metrics) { metrics.SetVariable("free_energy_time", profile_test::kNow - 640); });
    // The free time above is 640, or 5 times 128, below a now that is itself a multiple of 128, so
    // it passes through the float store unchanged.
    EXPECT_TRUE(tessel::NotificationManager::Get().IsInitialized());
    EXPECT_EQ(profile->secLeft, 0);
    engine->RunSeconds(0.9);
    EXPECT_EQ(profile->secLeft, 0) << "computed one second after the start";
    engine->RunSeconds(0.2);
    // The result is 3600 - 640 = 2960. The fixture's clock stands still, so the 1.1 seconds the
    // engine has run trigger the computation but don't enter it.
    EXPECT_EQ(profile->secLeft, 2960);
    EXPECT_EQ(tessel::NotificationManager::Get().PendingCount(), 0u) << "nothing is scheduled";
}

struct MoneyCase {
    const char* name;
    int32_t stored;
    int32_t change;
    int32_t expected;
};

// The case's name, so that the test's name reads as the case.
void PrintTo(const MoneyCase& c, std::ostream* out) {
    *out << c.name;
}

class ChangeMoneyTest : public ProfileTest, public ::testing::WithParamInterface<MoneyCase> {};

TEST_P(ChangeMoneyTest, AddsToTheStoredMoneyFlooredAtZero) {
    const MoneyCase& c = GetParam();
    Begin();
    // The value is written after the first frame, so the profile's own field doesn't know it when
    // the change is made.
    Metrics().SetVariable("money", c.stored);
    profile->changeMoney(c.change);
    EXPECT_EQ(profile->money, c.expected);
    // The store holds floats, so the largest case is compared after the same rounding: 2147483647
    // becomes 2147483648. The field above keeps the exact integer.
    EXPECT_EQ(Number("money"), static_cast<float>(c.expected));
}

// In the last case the sum is 4,000,000,000, beyond the 32-bit range, and the result stops at the
// largest int32_t.
INSTANTIATE_TEST_SUITE_P(
    Profile, ChangeMoneyTest,
    ::testing::Values(MoneyCase{"DebtStopsAtZero", 300, -500, 0}, MoneyCase{"ExactlyToZero", 300, -300, 0},
                      MoneyCase{"Gain", 300, 250, 550},
                      MoneyCase{"HugeGainDoesNotWrap", 2'000'000'000, 2'000'000'000, 2'147'483'647}),
    [](const ::testing::TestParamInfo<MoneyCase>& info) { return std::string(info.param.name); });

TEST_F(ProfileTest, ChangeMoneyStartsFromTheStoreNotFromTheField) {
    Begin();
    // Another component wrote the money since the last reload.
    Metrics().SetVariable("money", 800);
    // The field still has its value from the first frame. Starting from it would give 50 below,
    // not the 850 that comes from the stored 800.
    EXPECT_EQ(profile->money, 0);
    profile->changeMoney(50);
    EXPECT_EQ(profile->money, 850);
}

TEST_F(ProfileTest, LeftoverCounters) {
    Begin();
    Metrics().SetVariable("exp", 40);
    Metrics().SetVariable("energy", 3);

    profile->changeExp(-100);
    // 40 - 100 is floored at 0, and the floor is what gets stored: the next gain of 25 leads to
    // 25, not to -35.
    EXPECT_EQ(profile->exp, 0);
    EXPECT_EQ(Number("exp"), 0.0f);
    profile->changeExp(25);
    EXPECT_EQ(Number("exp"), 25.0f);

    profile->changeEnergy(-5);
    EXPECT_EQ(profile->energy, -2) << "energy has no floor";
    EXPECT_EQ(Number("energy"), -2.0f);

    // A snapshot of the file, since the next four calls must change the fields in memory and leave
    // the stored numbers alone.
    const auto before = Inspect().QueryRows("SELECT name, number, text FROM Variables ORDER BY id");
    profile->changeMoneyPatrol(30);
    profile->changeMoneyPatrol(-10);
    profile->changeStops(2);
    profile->changeFines(-4);
    EXPECT_EQ(profile->moneyPatrol, 20);
    EXPECT_EQ(profile->stops, 2);
    EXPECT_EQ(profile->fines, -4);
    const auto after = Inspect().QueryRows("SELECT name, number, text FROM Variables ORDER BY id");
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        // Index 1 is the number column of the queries above. The row counts were asserted equal
        // first, so the index stays in range.
        EXPECT_EQ(after[i].Value(1), before[i].Value(1)) << before[i].Text("name") << " was written";
    }
}

struct ResumeCase {
    const char* name;
    int32_t id;
    bool paused;
    bool logged;
};

// The case's name, so that the test's name reads as the case.
void PrintTo(const ResumeCase& c, std::ostream* out) {
    *out << c.name;
}

class ResumeTest : public ProfileTest, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(ResumeTest, OnlyARegisteredPlayersResumeIsLogged) {
    const ResumeCase& c = GetParam();
    Seed([&](DataManager& metrics) { metrics.SetVariable("id", c.id); });
    // Clearing the log after the first frame leaves just the messages caused by the pause call.
    log->Clear();
    engine->SetApplicationPaused(c.paused);
    EXPECT_EQ(log->Contains("UNPAUSED"), c.logged);
}

// A message needs both a resume and an id above 0. The -1 case rules out a test for "not 0". The
// engine was never paused in these cases, so a resume is logged even without a pause before it.
INSTANTIATE_TEST_SUITE_P(Profile, ResumeTest,
                         ::testing::Values(ResumeCase{"UnregisteredResume", 0, false, false},
                                           ResumeCase{"RegisteredResume", 5, false, true},
                                           ResumeCase{"RegisteredPause", 5, true, false},
                                           ResumeCase{"NegativeIdResume", -1, false, false}),
                         [](const ::testing::TestParamInfo<ResumeCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
