/*
 * Tries a fixed series of places for an older database and copies the first usable one to the
 * metrics path, then moves on to the next scene. The sources share no state: each call checks the
 * disk again, so a successful copy stops the later ones. Failures to clear journals or to copy are
 * logged and do not hold up the scene change.
 */
#include "data/DatabaseImporter.h"

#include <filesystem>

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "engine/scene/SceneManager.h"
#include "engine/sqlite/PrepareWorkingFile.h"

using tessel::Application;
using tessel::Debug;

void DatabaseImporter::Start() {
    const std::string persistent = Application::persistentDataPath() + "/";
    const std::string data = Application::dataPath();
    const std::string metricsPath = persistent + "metrics.bytes";
    Debug::Log("PATH: " + persistent + "; OTHER:" + data);
    Debug::Log(Application::FileExists(metricsPath) ? "metrics.bytes FOUND" : "metrics.bytes NOT FOUND");
    // The order sets the priority: with a data.db in both folders, the persistent one is copied
    // and the other is merely logged as found.
    ImportFrom(persistent + "data.db", "data.db", metricsPath);
    ImportFrom(data + "/data.db", data + "/data.db", metricsPath);
    if (!legacyDatabasePath.empty()) {
        ImportFrom(legacyDatabasePath, legacyDatabasePath, metricsPath);
    }
    tessel::SceneManager::LoadScene("Main");
}

void DatabaseImporter::ImportFrom(const std::string& source, const std::string& label,
                                  const std::string& metricsPath) {
    if (!Application::FileExists(source)) {
        Debug::Log(label + " NOT FOUND");
        return;
    }
    Debug::Log(label + " FOUND");
    // Decided anew for each source, so only the first one found is copied.
    if (Application::FileExists(metricsPath)) {
        return;
    }
    // Journals of a metrics file removed without them would be played into the copy.
    try {
        tessel::RemoveOrphanedJournals(metricsPath);
    } catch (const std::filesystem::filesystem_error& error) {
        Debug::LogError("Cannot remove the journals left beside " + metricsPath + ": " +
                        error.code().message());
        // Nothing is copied beside journals that could not be removed; the metrics file stays
        // missing, so the next source tries again.
        return;
    }
    if (!Application::CopyFile(source, metricsPath)) {
        Debug::LogError("Cannot copy " + source + " to " + metricsPath);
    }
}
