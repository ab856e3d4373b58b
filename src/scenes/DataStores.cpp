#include "scenes/DataStores.h"

#include <string>

#include "data/DataManager.h"
#include "data/DatabaseFile.h"
#include "data/DatabaseImporter.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "scenes/LoadSceneOnStart.h"

using tessel::Object;

namespace {

DataManager& AddStore(Object& object, const std::string& fileName, DatabaseLocation location,
                      const std::string& group) {
    auto& file = object.AddComponent<DatabaseFile>();
    file.fileName = fileName;
    file.location = location;
    if (location == DatabaseLocation::InstalledData) {
        file.access = DatabaseAccess::ReadOnly;
    } else {
        // Commits without a sync each: a round's writes cost no wait on storage (see SQLiteJournal).
        file.journal = tessel::SQLiteJournal::WriteAhead;
    }
    auto& store = object.AddComponent<DataManager>();
    store.dataTypesNamespace = group;
    store.dataBaseVersion = kDatabaseVersion;
    store.enableDataCaching = true;
    return store;
}

}  // namespace

std::vector<DataVariableInitializer> MetricsVariablesDeclaration() {
    std::vector<DataVariableInitializer> declared = {
        {"players_number", 3, ""},
        {"save_last_bot_id", 0, ""},
    };
    for (int seat = 1; seat <= 4; ++seat) {
        declared.push_back({"save_p" + std::to_string(seat) + "_points", 0, ""});
    }
    declared.push_back({"current_game_id", 1, ""});
    declared.push_back({"round_wins", 0, ""});
    declared.push_back({"rounds_played", 0, ""});
    declared.push_back({"interrupted_games", 0, ""});
    for (int record = 1; record <= 6; ++record) {
        declared.push_back({"record" + std::to_string(record), 0, ""});
    }
    for (const char* total : {"summary_wins", "summary_money", "summary_games", "summary_rounds"}) {
        declared.push_back({total, 0, ""});
    }
    // The profile names an empty user itself on its first start, in the language of that start.
    declared.push_back({"username", 0, ""});
    declared.push_back({"id", 0, ""});
    declared.push_back({"level", 1, ""});
    declared.push_back({"exp", 0, ""});
    declared.push_back({"energy", 0, ""});
    declared.push_back({"money", 0, ""});
    declared.push_back({"free_energy_time", 0, "0"});
    declared.push_back({"patrol_tutorial_step", 0, ""});
    // Backend deliveries applied and not yet confirmed: their numbers, comma-separated.
    declared.push_back({"delivery_applied", 0, ""});
    // The highest delivery number ever applied; the backend's numbers only grow.
    declared.push_back({"delivery_highest", 0, ""});
    // The secret the backend gave with the id, carried by every report; empty for none.
    declared.push_back({"backend_secret", 0, ""});
    declared.push_back({"sound", 1, ""});
    declared.push_back({"music", 1, ""});
    // The volumes of the effects and of the music, 0 to 1.
    declared.push_back({"sound_volume", 1, ""});
    declared.push_back({"music_volume", 0.5f, ""});
    // The bots' strength, and that of the saved match.
    declared.push_back({"bot_level", 0, "normal"});
    declared.push_back({"save_bot_level", 0, ""});
    // The number of seats of the saved match; 0 for one saved before it was kept.
    declared.push_back({"save_players_number", 0, ""});
    return declared;
}

DataManager& DataStores::BuildMetrics(tessel::Transform& parent) {
    Object& metrics = Object::Create("Metrics", &parent);
    DataManager& store =
        AddStore(metrics, kMetricsFileName, DatabaseLocation::PersistentData, "MetricsTypes");
    store.dataVariablesDeclaration = MetricsVariablesDeclaration();
    return store;
}

DataStores DataStores::Build(tessel::Transform& parent) {
    DataStores stores;

    Object& dictionary = Object::Create("Dictionary", &parent);
    stores.dictionary =
        AddStore(dictionary, kDictionaryFileName, DatabaseLocation::PersistentData, "DictTypes");

    stores.metrics = BuildMetrics(parent);

    // Texts come from the installed file itself, so an updated application brings its new texts.
    Object& l10n = Object::Create("L10n", &parent);
    DataManager& texts = AddStore(l10n, kLocalizationFileName, DatabaseLocation::InstalledData, "L10nTypes");
    texts.isReadOnly = true;
    stores.localization = texts;
    return stores;
}

void BuildImportScene(tessel::Scene&) {
    Object::Create("DatabaseImporter").AddComponent<DatabaseImporter>();
}

void BuildMainScene(tessel::Scene&) {
    Object::Create("Main").AddComponent<LoadSceneOnStart>().sceneName = "Globals";
}
