/*
 * Passes the table's requests for texts, sounds and records on to the managers reached through
 * G::O. G::O and the manager are both tested on each call, so the table needs no checks of its
 * own.
 */
#include "game/TableServices.h"

#include <exception>

#include "audio/SimpleAudioManager.h"
#include "engine/core/Debug.h"
#include "frame/G.h"
#include "frame/Global.h"
#include "localization/LocalizationManager.h"
#include "profile/PlayerData.h"

std::string TableServices::Text(const std::string& key, const std::string& fallback) {
    if (!G::O || !G::O->L10n) {
        return fallback;
    }
    // GetText reports a missing text by throwing. Catching it here costs the table one label's
    // translation instead of its running; the fallback is shown and the key is logged.
    try {
        return G::O->L10n->GetText(key);
    } catch (const std::exception& e) {
        tessel::Debug::LogWarning("No text for '" + key + "': " + e.what());
        return fallback;
    }
}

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
