/*
 * Formats table events as text lines and sends them through Write to standard output and the
 * optional listener. The event methods test enabled themselves before building any text, since
 * Write does not. The match number comes from the shared matchCounter at the moment of writing, so
 * BeginMatch has to run before a match's first event.
 */
#include "game/TableTrace.h"

#include <cstdio>

#include "game/TableModel.h"

bool TableTrace::enabled = false;

namespace {

// Counts matches even while tracing is off, because BeginMatch does not look at enabled.
int32_t matchCounter = 0;
void (*traceListener)(const std::string&) = nullptr;

// In match 1, Prefix("lay", 2, 3) gives "lay 1.2 3".
std::string Prefix(const char* kind, int32_t round, int32_t seat) {
    return std::string(kind) + " " + std::to_string(matchCounter) + "." + std::to_string(round) + " " +
           std::to_string(seat);
}

std::string Name(const TableCard& card) {
    return TableModel::CardName(card.suit, card.value);
}

}  // namespace

int32_t TableTrace::BeginMatch() {
    return ++matchCounter;
}

int32_t TableTrace::match() {
    return matchCounter;
}

void TableTrace::Order(const std::vector<TableCard>& cards) {
    if (!enabled) {
        return;
    }
    std::string line = "order";
    for (const TableCard& card : cards) {
        line += " " + Name(card);
    }
    Write(line);
}

void TableTrace::Deal(int32_t round, int32_t seat, const std::vector<TableCard>& hand) {
    if (!enabled) {
        return;
    }
    std::string line = Prefix("deal", round, seat);
    for (const TableCard& card : hand) {
        line += " " + Name(card);
    }
    Write(line);
}

void TableTrace::Lay(int32_t round, int32_t seat, const TableCard& card) {
    if (enabled) {
        Write(Prefix("lay", round, seat) + " " + Name(card));
    }
}

void TableTrace::Pass(int32_t round, int32_t seat, int32_t balance) {
    if (enabled) {
        Write(Prefix("pass", round, seat) + " " + std::to_string(balance));
    }
}

void TableTrace::Round(int32_t round, int32_t winner, int32_t prize) {
    if (enabled) {
        Write("round " + std::to_string(matchCounter) + "." + std::to_string(round) + " winner " +
              std::to_string(winner) + " prize " + std::to_string(prize));
    }
}

// There is one listener slot: a new listener replaces the previous one, and nullptr turns the
// hand-over off.
void TableTrace::SetListener(void (*listener)(const std::string& line)) {
    traceListener = listener;
}

void TableTrace::Write(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    // Tools read the trace as it comes, and a killed run keeps every line it printed.
    std::fflush(stdout);
    // The listener runs after the flush, so the line is already out if the listener fails.
    if (traceListener != nullptr) {
        traceListener(line);
    }
}
