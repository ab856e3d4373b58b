#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "backend/HTTPClient.h"
#include "backend/RequestListener.h"
#include "backend/ResponseData.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "support/EngineFixture.h"

// Keeps every response it is handed, in order.
class ResponseRecorder : public tessel::Behaviour {
public:
    std::vector<ResponseData> responses;
    RequestListener Listener() {
        return RequestListener(*this,
                               [this](const ResponseData& response) { responses.push_back(response); });
    }
};

// A headless engine with an HTTP client object and a recorder to hand its listeners.
class BackendFixture : public testing_support::EngineFixture {
protected:
    HTTPClient& MakeClient(const std::string& host, bool useAsyncHttp = false) {
        tessel::Object& object = tessel::Object::Create("HTTPClient");
        return object.AddComponent<HTTPClient>(host, useAsyncHttp);
    }
    ResponseRecorder& MakeRecorder(const std::string& name = "Recorder") {
        return tessel::Object::Create(name).AddComponent<ResponseRecorder>();
    }

    // Runs frames until done() holds or, in real time, the limit passes; false on the limit.
    bool FramesUntil(const std::function<bool()>& done, double seconds = 15.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
};
