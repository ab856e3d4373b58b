#include "game/TableServices.h"

#include "frame/G.h"
#include "frame/Global.h"

// The audio manager and the profile are wired in here once their classes are part of the game.

void TableServices::PlaySound(const std::string& name) {
    (void)name;
}

void TableServices::CheckingForRecords() {}

void TableServices::RecordMatchResult(int32_t money, int32_t rounds, int32_t duration, int32_t winnerId) {
    (void)money;
    (void)rounds;
    (void)duration;
    (void)winnerId;
}
