#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/TableCard.h"

// The move-by-move record of the table on standard output, one line per event, when enabled:
//   order C1 ... C36        the table order, once per game scene
//   deal M.R S C ...        each seat's dealt cards, in table order
//   lay M.R S C             a laid card
//   pass M.R S BALANCE      a seat that could not lay, with its balance after the penalty
//   round M.R winner S prize P
// M counts the matches of the run from 1, R the rounds of the match from 1; a card is written like
// its face's name ("1-9", "3-10", "4-a").
class TableTrace {
public:
    // Set by the application from --trace; off by default.
    static bool enabled;

    // A new game scene starts a new match; returns its number.
    static int32_t BeginMatch();
    // Number of the running match (0 before the first).
    static int32_t match();

    static void Order(const std::vector<TableCard>& cards);
    static void Deal(int32_t round, int32_t seat, const std::vector<TableCard>& hand);
    static void Lay(int32_t round, int32_t seat, const TableCard& card);
    static void Pass(int32_t round, int32_t seat, int32_t balance);
    static void Round(int32_t round, int32_t winner, int32_t prize);

    // The lines are also handed here when set (tests read them); standard output gets them still.
    static void SetListener(void (*listener)(const std::string& line));

private:
    static void Write(const std::string& line);
};
