#pragma once

#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "data/DataManager.h"
#include "data/DatabaseFile.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Object.h"
#include "engine/platform/Application.h"
#include "engine/sqlite/SQLiteConnection.h"
#include "support/EngineFixture.h"

namespace data_test {

using TempFolder = testing_support::TempFolder;

inline void WriteFile(const std::string& path, const std::string& content) {
    ASSERT_TRUE(tessel::Application::WriteAllText(path, content)) << path;
}

// Empty for a missing file.
inline std::string ReadFile(const std::string& path) {
    return tessel::Application::ReadAllText(path).value_or(std::string());
}

// An engine with its persistent data folder and its data folder in a temporary folder, and a way
// to start stores on files there as the globals scene would.
class DataFixture : public testing_support::EngineFixture {
protected:
    DataFixture() {
        std::filesystem::create_directories(dataFolder);
        tessel::Application::SetPersistentDataPath(folder.path());
        tessel::Application::SetDataPath(dataFolder);
    }
    ~DataFixture() override {
        tessel::Application::SetPersistentDataPath("");
        tessel::Application::SetDataPath("");
    }

    // Creates a store object with its file and lets it start, as a scene builder does.
    DataManager& Start(const std::function<void(DataManager&, DatabaseFile&)>& configure,
                       const std::string& objectName = "Store") {
        tessel::Object* object = nullptr;
        DataManager* store = nullptr;
        {
            tessel::Lifecycle::ConstructionScope scope;
            object = &tessel::Object::Create(objectName);
            auto& file = object->AddComponent<DatabaseFile>();
            file.fileName = "store.bytes";
            store = &object->AddComponent<DataManager>();
            configure(*store, file);
        }
        stores.push_back(object);
        return *store;
    }

    // Ends every store started so far, closing their files.
    void StopAll() {
        for (tessel::Object* object : stores) {
            tessel::DestroyImmediate(*object);
        }
        stores.clear();
    }

    // A separate connection to a file of the persistent data folder, to look behind a store.
    std::unique_ptr<tessel::SQLiteConnection> Inspect(const std::string& fileName = "store.bytes") {
        return std::make_unique<tessel::SQLiteConnection>(folder / fileName,
                                                          tessel::SQLiteOpenMode::ReadWrite);
    }

    TempFolder folder;
    std::string dataFolder = folder / "installed";
    std::vector<tessel::Object*> stores;
};

}  // namespace data_test
