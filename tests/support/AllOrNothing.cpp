/*
 * Proves a unit of writes atomic by comparing text dumps of the stores. An unharmed run gives the
 * dump before, the dump after and the number of writes; the unit is then repeated on fresh rigs
 * with a fault placed at each write in turn. StoredRows produces such dumps, and LinesNotIn relies
 * on their layout to explain a mismatch.
 */
#include "support/AllOrNothing.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "engine/sqlite/SQLiteConnection.h"

namespace testing_support {

namespace {

// The lines of text that other does not hold, each with its table.
std::string LinesNotIn(const std::string& text, const std::string& other) {
    // A set ignores order and repeats, which is enough here: the verdict compares whole dumps, and
    // this serves the message alone.
    std::set<std::string> theirs;
    std::istringstream in(other);
    for (std::string line; std::getline(in, line);) {
        theirs.insert(line);
    }
    std::string lines;
    std::string table;
    std::istringstream mine(text);
    for (std::string line; std::getline(mine, line);) {
        // Rows start with a space and table headings do not. From "scores:" and " id=1 points=40"
        // comes "scores: id=1 points=40".
        if (!line.starts_with(" ")) {
            table = line;
        } else if (!theirs.contains(line)) {
            lines += table + line + "\n";
        }
    }
    return lines;
}

}  // namespace

void ExpectAllOrNothing(WriteFault& fault, const UnitOfWrites& unit) {
    unit.setUp();
    const std::string none = unit.stored();
    // Counting starts after setUp, so the rig's own writes stay out of the number.
    fault.Count();
    unit.run();
    const int writes = fault.Numbered();
    unit.close();
    const std::string whole = unit.stored();
    // Were both dumps equal, every later comparison would pass and prove nothing.
    ASSERT_NE(none, whole) << "the unit stores nothing";

    // With 5 writes the unit runs 11 times: once unharmed, 5 times with a failure and 5 with a
    // cut.
    for (const bool cut : {false, true}) {
        for (int n = 1; n <= writes; ++n) {
            const std::string what = std::string(cut ? "storage cut" : "a failure") + " at write " +
                                     std::to_string(n) + " of " + std::to_string(writes);
            unit.setUp();
            ASSERT_EQ(unit.stored(), none) << "the rig starts elsewhere before " << what;
            if (cut) {
                fault.Cut(n);
            } else {
                fault.Fail(n);
            }
            unit.run();
            // Read before Count puts the fault back to plain counting, which lets the rig close
            // and be read without the fault.
            const bool struck = fault.Struck();
            fault.Count();
            unit.close();
            const std::string after = unit.stored();
            // A fault that did not strike leaves an unharmed run, which would pass the next check
            // for the wrong reason.
            EXPECT_TRUE(struck) << what << " never came";
            EXPECT_TRUE(after == none || after == whole)
                << "a part of the unit is stored after " << what << "; rows unlike the whole unit's:\n"
                << LinesNotIn(after, whole) << "rows unlike those before it:\n"
                << LinesNotIn(after, none);
        }
    }
}

std::string StoredRows(const std::string& file, const std::set<std::string>& leftOut) {
    // Opened as the next start opens it, so that it takes back what a stopped writer left half done.
    tessel::SQLiteConnection db(file, tessel::SQLiteOpenMode::ReadWrite);
    std::string text;
    for (const std::string& table : db.TableNames()) {
        // The heading is written for an empty table too, so a table's creation alone changes the
        // dump.
        text += table + ":\n";
        // Ordering by rowid keeps dumps comparable between runs; SQLite tables made WITHOUT ROWID
        // cannot be read this way.
        for (const tessel::SQLiteRow& row : db.QueryRows(
                 "SELECT * FROM " + tessel::SQLiteConnection::QuoteIdentifier(table) + " ORDER BY rowid")) {
            for (std::size_t i = 0; i < row.Size(); ++i) {
                if (!leftOut.contains(row.Name(i))) {
                    text += " " + row.Name(i) + "=" + row.Text(row.Name(i));
                }
            }
            text += "\n";
        }
    }
    return text;
}

}  // namespace testing_support
