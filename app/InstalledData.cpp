/*
 * Tests the localization database by opening it read-only and listing its tables, then turns the
 * first problem found into one message with the path.
 */
#include "app/InstalledData.h"

#include <filesystem>

#include "engine/sqlite/SQLiteConnection.h"
#include "engine/sqlite/SQLiteException.h"
#include "scenes/DataStores.h"

namespace cardrow {

std::optional<std::string> InstalledData::TextsProblem(const std::string& dataFolder) {
    const std::string path = dataFolder + "/" + kLocalizationFileName;
    std::string reason;
    // Tested before opening, so a missing file gets a plain reason in place of SQLite's own
    // message.
    if (!std::filesystem::is_regular_file(path)) {
        reason = "it is missing";
    } else {
        try {
            tessel::SQLiteConnection texts(path, tessel::SQLiteOpenMode::ReadOnly);
            // An empty file opens as a database too, one with nothing in it.
            if (texts.TableNames().empty()) {
                reason = "it holds no texts";
            }
        } catch (const tessel::SQLiteException& error) {
            reason = error.Message();
        }
    }
    if (reason.empty()) {
        return std::nullopt;
    }
    return "the game's texts cannot be read from " + path + ": " + reason + "; reinstall the game";
}

}  // namespace cardrow
