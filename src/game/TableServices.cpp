/*
 * Forwards the table's sound, records and match-result calls to the managers held by the global
 * G::O, which is looked up afresh on each call, so a manager may appear or vanish between calls.
 */
#include "game/TableServices.h"

#include "audio/SimpleAudioManager.h"
#include "frame/G.h"
#include "frame/Global.h"
#include "profile/PlayerData.h"

void TableServices::PlaySound(const std::string& name) {
    if (G::O && G::O->SimpleAudioManager) {
        G::O->SimpleAudioManager->PlayOneShot(name);
    }
}

void TableServices::CheckingForRecords() {
    if (G::O && G::O->PlayerData) {
        G::O->PlayerData->CheckingForRecords();
    }
}

void TableServices::RecordMatchResult(int32_t money, int32_t rounds, int32_t duration, int32_t winnerId) {
    if (G::O && G::O->PlayerData) {
        G::O->PlayerData->recordMatchResult(money, rounds, duration, winnerId);
    }
}
