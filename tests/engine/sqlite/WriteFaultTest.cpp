/*
 * Runs a group of inserts under injected write faults and checks that the file then holds the
 * whole group or none of it. Rows turns a journal mode and a function of writes into the set-up,
 * run, close and read-back steps that ExpectAllOrNothing takes. One test wraps the inserts in a
 * transaction and expects the check to pass; the other runs the same inserts without one and
 * expects the check to fail, which proves that it can notice a half-stored group.
 */
#include "support/WriteFault.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "SqliteTestSupport.h"
#include "engine/sqlite/SQLiteConnection.h"
#include "engine/sqlite/SQLiteException.h"
#include "engine/sqlite/SQLiteTransaction.h"
#include "support/AllOrNothing.h"

namespace {

using sqlite_test::TempFolder;
using tessel::SQLiteConnection;
using tessel::SQLiteJournal;
using testing_support::ExpectAllOrNothing;
using testing_support::UnitOfWrites;
using testing_support::WriteFault;

// Rows of a few pages each, on a file in either journal, written by the given writes.
class Rows {
public:
    Rows(WriteFault& fault, SQLiteJournal journal, std::function<void(SQLiteConnection&)> writes)
        : fault_(fault), journal_(journal), writes_(std::move(writes)) {}

    // The steps capture this, so the Rows object must outlive the returned unit. A temporary Rows
    // will do when Expect is called on it in the same statement.
    UnitOfWrites Unit() {
        return {.setUp =
                    [this] {
                        // The connection closes before the next line destroys the folder that its
                        // file lies in.
                        db_.reset();
                        folder_ = std::make_unique<TempFolder>();
                        db_ = std::make_unique<SQLiteConnection>(File(),
                                                                 tessel::SQLiteOpenMode::ReadWriteCreate);
                        // SetJournal returns the journal in force, so a refused switch ends the
                        // set-up here, before the table is made.
                        ASSERT_EQ(db_->SetJournal(journal_), journal_);
                        db_->Execute("CREATE TABLE t (v INTEGER, pad TEXT)");
                        db_->Execute("INSERT INTO t VALUES (0, 'before')");
                    },
                .run =
                    [this] {
                        // A failed write may surface as this exception. It is swallowed because
                        // the verdict comes from what the file holds afterwards; other exception
                        // types still escape.
                        try {
                            writes_(*db_);
                        } catch (const tessel::SQLiteException&) {
                        }
                    },
                .close = [this] { db_.reset(); },
                .stored = [this] { return testing_support::StoredRows(File(), {}); }};
    }
    void Expect() { ExpectAllOrNothing(fault_, Unit()); }

    // Opens no transaction of its own, so the caller decides whether the four rows are one unit.
    // The pads are 3000 letters long, 'b' for row 1 up to 'e' for row 4.
    static void AddRows(SQLiteConnection& db) {
        for (int v = 1; v <= 4; ++v) {
            db.Execute("INSERT INTO t VALUES (?, ?)", v, std::string(3000, static_cast<char>('a' + v)));
        }
    }

private:
    std::string File() const { return *folder_ / "rows.db"; }

    WriteFault& fault_;
    SQLiteJournal journal_;
    std::function<void(SQLiteConnection&)> writes_;
    // Declared before db_ and so destroyed after it: the connection closes while its folder still
    // exists.
    std::unique_ptr<TempFolder> folder_;
    std::unique_ptr<SQLiteConnection> db_;
};

struct JournalCase {
    const char* what;
    SQLiteJournal journal;
};

const JournalCase kJournals[] = {{"rollback journal", SQLiteJournal::Rollback},
                                 {"write-ahead log", SQLiteJournal::WriteAhead}};

// The layer itself: a transaction survives a failure and a cut at each of its writes in both
// journals, and rows committed one by one are caught half stored.
TEST(WriteFault, ATransactionIsStoredWholeOrNotAtAllAtEveryWrite) {
    WriteFault fault;
    for (const JournalCase& c : kJournals) {
        SCOPED_TRACE(c.what);
        Rows(fault, c.journal, [](SQLiteConnection& db) {
            // An insert that throws skips Commit, and the transaction object is then destroyed
            // uncommitted.
            tessel::SQLiteTransaction transaction(db);
            Rows::AddRows(db);
            transaction.Commit();
        }).Expect();
    }
}

TEST(WriteFault, RowsCommittedOneByOneAreCaughtHalfStored) {
    WriteFault fault;
    for (const JournalCase& c : kJournals) {
        SCOPED_TRACE(c.what);
        ::testing::TestPartResultArray failures;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            Rows(fault, c.journal, &Rows::AddRows).Expect();
        }
        // One matching message is enough. The text must stay in step with the wording that
        // ExpectAllOrNothing reports.
        bool halfStored = false;
        for (int i = 0; i < failures.size(); ++i) {
            halfStored =
                halfStored ||
                std::string(failures.GetTestPartResult(i).message()).find("a part of the unit is stored") !=
                    std::string::npos;
        }
        EXPECT_TRUE(halfStored);
    }
}

}  // namespace
