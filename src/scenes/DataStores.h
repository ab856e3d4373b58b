#pragma once

#include <cstdint>
#include <vector>

#include "data/DataVariableInitializer.h"
#include "engine/core/Ref.h"

class DataManager;
namespace tessel {
class Scene;
class Transform;
}  // namespace tessel

// Schema version of the stores' row types; raising it rebuilds their tables at the next start.
inline constexpr int32_t kDatabaseVersion = 1;
// Working file of the metrics store in the persistent data folder.
inline constexpr const char* kMetricsFileName = "metrics.bytes";
// Working file of the dictionary store in the persistent data folder.
inline constexpr const char* kDictionaryFileName = "dictionary.bytes";
// The localization database as installed in the data folder, opened there read-only.
inline constexpr const char* kLocalizationFileName = "localization.bytes";

// The three data stores of the globals scene.
struct DataStores {
    tessel::Ref<DataManager> dictionary;
    tessel::Ref<DataManager> metrics;
    // On the object "L10n", where the localization manager joins it.
    tessel::Ref<DataManager> localization;

    // Makes the stores' objects under parent; they open their files when the scene's objects wake.
    static DataStores Build(tessel::Transform& parent);
    // The metrics store's object "Metrics" alone, as Build makes it.
    static DataManager& BuildMetrics(tessel::Transform& parent);
};

// Every variable the game reads or writes, with the defaults of a new player.
std::vector<DataVariableInitializer> MetricsVariablesDeclaration();

// The first scene: imports an earlier installation's database, then loads "Main".
void BuildImportScene(tessel::Scene& scene);
// Leads on to "Globals".
void BuildMainScene(tessel::Scene& scene);
