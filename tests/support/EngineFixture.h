#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Debug.h"
#include "engine/loop/Engine.h"

namespace testing_support {

// A fresh headless engine on the fixed 60 Hz clock, with the log captured.
class EngineFixture : public ::testing::Test {
protected:
    EngineFixture() : log(std::make_shared<tessel::CaptureSink>()) { tessel::Debug::AddSink(log); }
    ~EngineFixture() override {
        engine.reset();
        tessel::Debug::RemoveSink(log);
    }

    void Frames(int n) { engine->RunFrames(n); }

    std::shared_ptr<tessel::CaptureSink> log;
    std::unique_ptr<tessel::Engine> engine = std::make_unique<tessel::Engine>();
};

}  // namespace testing_support
