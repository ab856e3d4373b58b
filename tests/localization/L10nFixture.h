/*
 * Gives localization tests a small SQLite database in a fresh folder, a device locale of their
 * choice and a running manager on top of both. A test writes the database and sets the locale
 * first, then starts the manager, because the language is chosen in the one frame that the start
 * runs. The data path, the environment lookup and the language override are static state, so the
 * destructor resets them for the next test.
 */
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/DataManager.h"
#include "data/DatabaseFile.h"
#include "data/L10nTypes/Bot_groups.h"
#include "data/L10nTypes/Generic.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Object.h"
#include "engine/platform/Application.h"
#include "engine/sqlite/SQLiteConnection.h"
#include "localization/LocalizationManager.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"

using testing_support::TempFolder;

namespace l10n_test {

struct Text {
    std::string key;
    std::string english;
    std::string russian;
};

// Shared by the writing code, the DatabaseFile component and Writer, so that all of them open the
// same file.
inline constexpr const char* kFileName = "localization.bytes";

// A localization database in the data folder of a fresh engine, and a localization object (file,
// store, manager) started on it as the globals scene starts one.
class L10nFixture : public testing_support::EngineFixture {
protected:
    // Refers to the store's cache. Tests turn it off to see what the manager itself keeps.
    enum class Caching { On, Off };

    L10nFixture() { tessel::Application::SetDataPath(folder.path()); }
    ~L10nFixture() override {
        tessel::Application::SetDataPath("");
        tessel::Application::SetEnvironmentLookup(nullptr);
        LocalizationManager::SetDeviceLanguageOverride(std::nullopt);
    }

    // Writes Generic rows (ids 1.. in order) and Bot_groups rows (English, Russian cells).
    void WriteDatabase(const std::vector<Text>& generic,
                       const std::vector<std::pair<std::string, std::string>>& botGroups = {}) {
        // This connection is a local, so it is closed on return, before a test starts the manager
        // on the file.
        tessel::SQLiteConnection db(folder / kFileName, tessel::SQLiteOpenMode::ReadWriteCreate);
        db.Execute("CREATE TABLE IF NOT EXISTS _db_info ( name TEXT, number INTEGER, text TEXT )");
        db.Execute("INSERT INTO _db_info (name, number) VALUES ('db_version', 1)");
        db.CreateTable<L10nTypes::Generic>();
        for (const auto& text : generic) {
            // The id and the other language columns are left as the row type initialises them.
            L10nTypes::Generic row;
            row.key = text.key;
            row.English = text.english;
            row.Russian = text.russian;
            db.Insert(row);
        }
        db.CreateTable<L10nTypes::Bot_groups>();
        for (const auto& [english, russian] : botGroups) {
            L10nTypes::Bot_groups row;
            row.English = english;
            row.Russian = russian;
            db.Insert(row);
        }
    }

    // The device reports this POSIX locale as its language.
    void SetDeviceLocale(const std::string& locale) {
        tessel::Application::SetEnvironmentLookup(
            [locale](const std::string& name) -> std::optional<std::string> {
                if (name == "LANG") {
                    return locale;
                }
                return std::nullopt;
            });
    }

    // English and Russian supported, Ukrainian and Belarusian shown in Russian, unless configure says
    // otherwise.
    LocalizationManager& StartManager(const std::function<void(LocalizationManager&)>& configure = nullptr,
                                      Caching caching = Caching::On) {
        LocalizationManager* manager = nullptr;
        {
            // The components are added and their fields set inside this block, which ends before
            // Frames(1), so the first frame meets a fully configured object. The manager pointer
            // is declared outside because it is needed afterwards.
            tessel::Lifecycle::ConstructionScope scope;
            tessel::Object& object = tessel::Object::Create("L10n");
            auto& file = object.AddComponent<DatabaseFile>();
            file.fileName = kFileName;
            file.location = DatabaseLocation::InstalledData;
            file.access = DatabaseAccess::ReadOnly;
            auto& store = object.AddComponent<DataManager>();
            store.dataTypesNamespace = "L10nTypes";
            store.isReadOnly = true;
            store.enableDataCaching = caching == Caching::On;
            manager = &object.AddComponent<LocalizationManager>();
            manager->supportedLanguages = {tessel::SystemLanguage::English, tessel::SystemLanguage::Russian};
            manager->invalidLanguages = {
                {"Ukrainian to Russian", tessel::SystemLanguage::Ukrainian, tessel::SystemLanguage::Russian},
                {"Belarusian to Russian", tessel::SystemLanguage::Belarusian,
                 tessel::SystemLanguage::Russian}};
            // Runs after the defaults above, so a test can replace or clear them.
            if (configure) {
                configure(*manager);
            }
        }
        Frames(1);
        return *manager;
    }

    // Another connection to the same file, for changing it under a running store.
    tessel::SQLiteConnection Writer() {
        // This mode does not ask for creation, unlike the one in WriteDatabase, so call that
        // first.
        return tessel::SQLiteConnection(folder / kFileName, tessel::SQLiteOpenMode::ReadWrite);
    }

    // As a member it exists before the constructor body reads its path, and it is destroyed only
    // after the destructor body has reset the data path.
    TempFolder folder;
};

}  // namespace l10n_test
