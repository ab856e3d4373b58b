/*
 * Resets the process-wide log sinks, scene registrations and application settings around a test,
 * and offers helpers that read the captured log and the loaded scenes. Set-up happens in the
 * member initialisers, in declaration order: the folder, then the environment that stores its data
 * there, then the engine. The destructor removes the engine first and restores the defaults after
 * it.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/loop/Engine.h"
#include "engine/platform/Application.h"
#include "engine/scene/SceneManager.h"
#include "support/TempFolder.h"

using testing_support::TempFolder;

// One engine on the fixed clock per test, a captured log and a data folder of its own. The engine
// exists before the members of a derived fixture are made, so they may create objects.
class FrameTest : public ::testing::Test {
protected:
    // Members of a derived fixture are already gone when this runs, so the objects they own are
    // released while the engine still exists.
    ~FrameTest() override {
        engine.reset();
        tessel::SceneManager::ForgetRegistrations();
        tessel::Debug::ClearSinks();
        // The capture sink belongs to this test, so a stderr sink takes its place for whatever
        // runs next in the process.
        tessel::Debug::AddSink(std::make_shared<tessel::StderrSink>());
        tessel::Application::ResetToDefaults();
    }

    std::vector<std::string> Lines() const { return log->Messages(); }

    // The logged lines that start with prefix, in order.
    std::vector<std::string> LinesStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& line : Lines()) {
            // Searching from position 0 matches at the start of the line only; an empty prefix
            // matches every line.
            if (line.rfind(prefix, 0) == 0) {
                out.push_back(line);
            }
        }
        return out;
    }

    bool Logged(tessel::LogLevel level, const std::string& text) const {
        auto entries = log->Entries();
        return std::any_of(entries.begin(), entries.end(), [&](const tessel::LogEntry& e) {
            return e.level == level && e.message.find(text) != std::string::npos;
        });
    }

    static std::vector<std::string> LoadedSceneNames() {
        std::vector<std::string> names;
        for (int i = 0; i < tessel::SceneManager::sceneCount(); ++i) {
            names.push_back(tessel::SceneManager::GetSceneAt(i).name());
        }
        return names;
    }

    // Gives an empty string when no scene is active.
    static std::string ActiveSceneName() {
        const tessel::Scene* active = tessel::SceneManager::GetActiveScene();
        return active != nullptr ? active->name() : std::string();
    }

    TempFolder temp;
    // Must stay between temp and engine: it reads the folder's path, and the sink has to be in
    // place before the engine's constructor logs anything.
    std::shared_ptr<tessel::CaptureSink> log = PrepareEnvironment(temp);
    std::unique_ptr<tessel::Engine> engine = std::make_unique<tessel::Engine>();

private:
    static std::shared_ptr<tessel::CaptureSink> PrepareEnvironment(const TempFolder& folder) {
        tessel::Application::ResetToDefaults();
        tessel::Application::SetPersistentDataPath(folder / "data");
        tessel::SceneManager::ForgetRegistrations();
        auto capture = std::make_shared<tessel::CaptureSink>();
        tessel::Debug::ClearSinks();
        tessel::Debug::AddSink(capture);
        return capture;
    }
};
