#pragma once

#include <memory>

#include "animation/EasingManager.h"
#include "engine/loop/Engine.h"
#include "support/EngineFixture.h"

namespace animation_tests {

// A headless engine whose fixed step can be chosen, with the easing engine's static lists empty
// before and after each test (they outlive engines by design).
class EasingFixture : public testing_support::EngineFixture {
protected:
    EasingFixture() { Easing::EasingManager::Clear(); }
    ~EasingFixture() override {
        engine.reset();
        Easing::EasingManager::Clear();
    }

    // Restarts the engine with frames of `step` seconds; steps that are binary fractions keep the
    // arithmetic exact.
    void UseStep(double step) {
        engine.reset();
        Easing::EasingManager::Clear();
        tessel::EngineOptions options;
        options.fixedStep = step;
        engine = std::make_unique<tessel::Engine>(options);
    }
};

}  // namespace animation_tests
