/*
 * Checks that what one server answer changes in the profile's store is kept completely or not at
 * all when a write fails. Each unit is an answer in JSON, handed to ExpectAllOrNothing as four
 * callbacks that make a profile, apply the answer, close the engine and read the stored rows. The
 * profile lives outside the callbacks, so all four work on the same one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backend/ResponseData.h"
#include "engine/sqlite/SQLiteException.h"
#include "profile/ProfileFixture.h"
#include "support/AllOrNothing.h"
#include "support/WriteFault.h"

namespace {

using testing_support::ExpectAllOrNothing;
using testing_support::UnitOfWrites;
using testing_support::WriteFault;

// One profile for one run of a unit: the fixture's stores on a fresh data folder, registered as 5.
class Profile : public profile_test::ProfileFixture {
public:
    // Needed only to make the class concrete: the test creates profiles itself, so GoogleTest
    // never runs this body, and SetUp must be called by hand.
    void TestBody() override {}

    void SetUp() override {
        Begin();
        Metrics().SetVariable("id", 5);
        Metrics().SetVariable("money", 100);
    }
    // The answer's writes may fail part way; a failure reaches the caller as the store threw it.
    void Apply(const std::string& data) {
        ResponseData response;
        response.data = data;
        try {
            profile->netListener(response);
        } catch (const tessel::SQLiteException&) {
        }
    }
    // Only the engine goes; the folder stays, so Stored can still read the metrics file.
    void Close() { engine.reset(); }
    std::string Stored() const { return testing_support::StoredRows(folder / kMetricsFileName, {}); }
};

struct AnswerUnit {
    const char* what;
    const char* answer;
};

TEST(SyncWriteFaults, WhatAnAnswerStoresTogetherIsStoredWholeOrNotAtAll) {
    const std::vector<AnswerUnit> units{
        {"a delivery's money and the number that marks it applied",
         R"({"action":"getUserData","delivery":{"money":250,"number":7}})"},
        {"a new id and the secret of its reports", R"({"action":"registerUser","id":42,"secret":"s3cr3t"})"},
    };
    WriteFault fault;
    for (const AnswerUnit& u : units) {
        SCOPED_TRACE(u.what);
        std::unique_ptr<Profile> profile;
        ExpectAllOrNothing(fault, UnitOfWrites{.setUp =
                                                   [&] {
                                                       // Destroys the old profile first; assignment alone
                                                       // would build the new one while the old still lived.
                                                       profile.reset();
                                                       profile = std::make_unique<Profile>();
                                                       profile->SetUp();
                                                   },
                                               .run = [&] { profile->Apply(u.answer); },
                                               .close = [&] { profile->Close(); },
                                               .stored = [&] { return profile->Stored(); }});
        profile.reset();
    }
}

}  // namespace
