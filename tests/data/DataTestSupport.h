#pragma once

#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "data/DataManager.h"
#include "data/DatabaseFile.h"
#include "data/SaveProblem.h"
#include "engine/core/Debug.h"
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
// to start stores on files there as the globals scene would. An error line in the log fails the
// test unless the test said it expects it: a store that fails quietly must not pass for working.
class DataFixture : public testing_support::EngineFixture {
protected:
    DataFixture() : errors(std::make_shared<tessel::CaptureSink>()) {
        tessel::Debug::AddSink(errors);
        SaveProblem::Clear();
        std::filesystem::create_directories(dataFolder);
        tessel::Application::SetPersistentDataPath(folder.path());
        tessel::Application::SetDataPath(dataFolder);
    }
    ~DataFixture() override {
        SaveProblem::Clear();
        tessel::Debug::RemoveSink(errors);
        tessel::Application::SetPersistentDataPath("");
        tessel::Application::SetDataPath("");
    }

    // Puts the localization database the build made into the data folder, as an installation has it.
    void InstallTexts() {
        std::filesystem::copy_file(CARDROW_BINARY_DIR "/data/localization.bytes",
                                   dataFolder + "/localization.bytes",
                                   std::filesystem::copy_options::overwrite_existing);
    }

    // Error lines that contain part are part of what the test checks.
    void ExpectErrors(const std::string& part) { expectedErrors.push_back(part); }

    void TearDown() override {
        for (const tessel::LogEntry& entry : errors->Entries()) {
            if (entry.level != tessel::LogLevel::Error) {
                continue;
            }
            const bool expected = std::any_of(
                expectedErrors.begin(), expectedErrors.end(),
                [&](const std::string& part) { return entry.message.find(part) != std::string::npos; });
            if (!expected) {
                ADD_FAILURE() << "unexpected error in the log: " << entry.message;
            }
        }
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
    // Every line, kept apart from log so that clearing that does not hide an error.
    std::shared_ptr<tessel::CaptureSink> errors;
    std::vector<std::string> expectedErrors;
};

}  // namespace data_test
