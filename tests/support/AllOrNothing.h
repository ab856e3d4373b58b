#pragma once

#include <functional>
#include <set>
#include <string>

#include "support/WriteFault.h"

namespace testing_support {

// A unit of writes that must be stored whole or not at all, and a fresh rig to run it on.
struct UnitOfWrites {
    // Makes a fresh rig, its stores opened after the WriteFault, and brings it to just before the unit.
    std::function<void()> setUp;
    // Runs the unit (a store's failure may end it early).
    std::function<void()> run;
    // Closes every connection of the rig.
    std::function<void()> close;
    // What the stores hold, read through a connection of its own.
    std::function<std::string()> stored;
};

// Runs the unit once unharmed, counting its writes and syncs, then once with each of them failing
// and once with storage cut at each of them. After every run the rig is closed and what is stored
// must be what was stored before the unit or what the unharmed run stored, never a part of it.
void ExpectAllOrNothing(WriteFault& fault, const UnitOfWrites& unit);

// Every row of every table of the database file, in key order, as text, read as the next start
// reads it (a journal left behind taken back first); the columns named in leftOut (times of day,
// say) are left out.
std::string StoredRows(const std::string& file, const std::set<std::string>& leftOut);

}  // namespace testing_support
