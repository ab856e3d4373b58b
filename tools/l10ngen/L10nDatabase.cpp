/*
 * Stores two lists of localized rows and a version number in a new SQLite file. The work happens
 * in one transaction on a ".partial" file in the target's own directory, which is renamed over the
 * target only after the commit and after the connection's scope has ended. FillTexts copies the
 * part common to both row types; the key is set for Generic alone.
 */
#include "tools/l10ngen/L10nDatabase.h"

#include <filesystem>
#include <stdexcept>

#include "data/L10nTypes/Bot_groups.h"
#include "data/L10nTypes/Generic.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/sqlite/SQLiteConnection.h"
#include "engine/sqlite/SQLiteTransaction.h"

namespace l10ngen {

namespace {

// Only languages present in the source are written; the other cells keep the row type's initial
// value.
void FillTexts(const LocalizedRow& source, LocalizedType& row) {
    row.id = source.id;
    for (const auto& [language, text] : source.texts) {
        std::string* cell = row.Text(tessel::SystemLanguageName(language));
        if (cell == nullptr) {
            throw std::logic_error(std::string("no text column for ") + tessel::SystemLanguageName(language));
        }
        *cell = text;
    }
}

}  // namespace

void L10nDatabase::Write(const std::string& path, const std::vector<LocalizedRow>& generic,
                         const std::vector<LocalizedRow>& botGroups, int databaseVersion) {
    const std::filesystem::path target(path);
    std::filesystem::path partial = target;
    partial += ".partial";
    // A leftover from an interrupted run would already hold a version row and texts, and this run
    // would add to them.
    std::filesystem::remove(partial);
    try {
        {
            // This block ends before the rename, so the transaction and then the connection are
            // destroyed first.
            tessel::SQLiteConnection db(partial, tessel::SQLiteOpenMode::ReadWriteCreate);
            tessel::SQLiteTransaction transaction(db);
            // The store opens this file read-only: it must find its version row already there.
            db.Execute("CREATE TABLE IF NOT EXISTS _db_info ( name TEXT, number INTEGER, text TEXT )");
            db.Execute("INSERT INTO _db_info (name, number, text) VALUES (?, ?, ?)",
                       std::string("db_version"), databaseVersion, nullptr);
            db.CreateTable<L10nTypes::Generic>();
            for (const auto& source : generic) {
                L10nTypes::Generic row;
                FillTexts(source, row);
                row.key = source.key;
                db.Insert(row);
            }
            db.CreateTable<L10nTypes::Bot_groups>();
            for (const auto& source : botGroups) {
                L10nTypes::Bot_groups row;
                FillTexts(source, row);
                db.Insert(row);
            }
            transaction.Commit();
        }
        std::filesystem::rename(partial, target);
    } catch (...) {
        // The error_code overload does not throw, so the exception that caused the failure is the
        // one passed on.
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        throw;
    }
}

}  // namespace l10ngen
