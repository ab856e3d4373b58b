/*
 * Gives the windows guarded access to the game's shared managers. The metrics store, audio, ads
 * and profile are looked up through G::O on each call, and when one is absent the call does
 * nothing or gives 0. ReadInt and Write turn the store's failures into log warnings, and Increment
 * is built on these two.
 */
#include "screens/WindowServices.h"

#include "game/TableServices.h"

#include <exception>
#include <limits>

#include "ads/AdsAgent.h"
#include "audio/SimpleAudioManager.h"
#include "data/DataManager.h"
#include "engine/core/Debug.h"
#include "engine/scene/SceneManager.h"
#include "engine/sqlite/SQLiteException.h"
#include "frame/G.h"
#include "frame/Global.h"
#include "localization/LocalizationManager.h"
#include "profile/PlayerData.h"

// The caller gets a plain pointer without ownership and has to test it for null.
DataManager* WindowServices::Metrics() {
    return G::O && G::O->Metrics ? G::O->Metrics.get() : nullptr;
}

int32_t WindowServices::ReadInt(const std::string& name) {
    DataManager* metrics = Metrics();
    if (metrics == nullptr) {
        return 0;
    }
    // Just these two exception types are caught; another type would reach the caller. After a
    // warning the method goes on to the final return of 0.
    try {
        return metrics->GetVariable(name).Integer();
    } catch (const tessel::SQLiteException& error) {
        tessel::Debug::LogWarning("'" + name + "' was not read: " + error.Message());
    } catch (const DataManagerException& error) {
        tessel::Debug::LogWarning("'" + name + "' was not read: " + error.what());
    }
    return 0;
}

void WindowServices::Write(const std::string& name, int32_t value) {
    DataManager* metrics = Metrics();
    if (metrics == nullptr) {
        return;
    }
    try {
        metrics->SetVariable(name, value);
    } catch (const tessel::SQLiteException& error) {
        tessel::Debug::LogWarning("'" + name + "' was not saved and the game plays on: " + error.Message());
    } catch (const DataManagerException& error) {
        tessel::Debug::LogWarning("'" + name + "' was not saved and the game plays on: " + error.what());
    }
}

void WindowServices::Increment(const std::string& name) {
    const int32_t value = ReadInt(name);
    // The limit is tested before adding, because signed overflow is undefined in C++: 4 becomes 5,
    // while 2147483647 is written back unchanged.
    Write(name, value < std::numeric_limits<int32_t>::max() ? value + 1 : value);
}

std::string WindowServices::Text(const std::string& key, const std::string& fallback) {
    return TableServices::Text(key, fallback);
}

void WindowServices::PlaySound(const std::string& name) {
    if (G::O && G::O->SimpleAudioManager) {
        G::O->SimpleAudioManager->PlayOneShot(name);
    }
}

void WindowServices::ShowInterstitial() {
    if (G::O && G::O->AdsAgent) {
        G::O->AdsAgent->ShowInterstitial();
    }
}

void WindowServices::MarkInterrupted() {
    if (G::O && G::O->PlayerData) {
        G::O->PlayerData->checkInterrupted = true;
    }
}

void WindowServices::LoadSceneDirectly(const std::string& name) {
    tessel::SceneManager::LoadScene(name);
}
