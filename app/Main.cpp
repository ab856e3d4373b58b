#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/platform/Application.h"
#include "engine/scene/SceneManager.h"
#include "scenes/Scenes.h"

using namespace tessel;

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto cl = cardrow::ParseCommandLine(args, error);
    if (!cl) {
        std::fprintf(stderr, "cardrow: %s\n%s", error.c_str(), cardrow::Usage());
        return 2;
    }
    if (cl->help) {
        std::printf("%s", cardrow::Usage());
        return 0;
    }
    if (!cl->headless) {
        std::fprintf(stderr, "cardrow: the window is not available yet; run with --headless\n");
        return 2;
    }
    if (cl->dataDir) {
        Application::SetPersistentDataPath(*cl->dataDir);
    }
    if (cl->seed) {
        Random::InitState(*cl->seed);
    }
    auto fileSink = std::make_shared<FileSink>(Application::persistentDataPath() + "/cardrow.log");
    if (fileSink->IsOpen()) {
        Debug::AddSink(fileSink);
    }

    EngineOptions options;
    options.clock = ClockKind::Fixed;
    options.fixedStep = 1.0 / cl->fps;
    Engine engine(options);
    RegisterScenes();
    SceneManager::LoadScene("Globals");

    if (cl->frames) {
        engine.RunFrames(*cl->frames);
    } else if (cl->seconds) {
        engine.RunSeconds(*cl->seconds);
    } else {
        while (!Application::quitRequested()) {
            engine.Step();
        }
    }
    engine.NotifyQuit();
    return 0;
}
