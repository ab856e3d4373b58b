#include <cstdio>
#include <memory>
#include <string>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "CardrowLicence.h"
#include "app/AudioOutput.h"
#include "app/CardrowIdentity.h"
#include "app/CommandLine.h"
#include "app/DataFolder.h"
#include "app/Guarded.h"
#include "app/InstalledData.h"
#include "app/ScreenshotRunner.h"
#include "app/WindowRunner.h"
#include "backend/BackendSettings.h"
#include "data/SaveProblem.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/loop/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/SettingsFile.h"
#include "engine/scene/SceneManager.h"
#include "game/TableTrace.h"
#include "localization/LocalizationManager.h"
#include "scenes/Scenes.h"
#include "screens/AutoPlayer.h"
#include "screens/MainMenuController.h"

using namespace tessel;

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "cardrow: %s\n", message.c_str());
    return 2;
}

int Run(int argc, char** argv) {
    Application::SetIdentity(cardrow::CardrowIdentity());
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto cl = cardrow::ParseCommandLine(args, error);
    if (!cl) {
        std::fprintf(stderr, "cardrow: %s\nTry 'cardrow --help' for more information.\n", error.c_str());
        return 2;
    }
    if (cl->help) {
        std::printf("%s", cardrow::Usage());
        return 0;
    }
    if (cl->version) {
        std::printf("cardrow %s\n\n%s", Application::version().c_str(), kCardrowLicence);
        return 0;
    }
    // Settled before anything is written there; held, so one copy of the game works on it.
    const auto dataFolder = cardrow::DataFolder::Claim(cl->dataDir, error);
    if (!dataFolder) {
        return Fail(error);
    }
    if (cl->backend) {
        BackendSettings::SetOverride(*cl->backend);
    }
    if (cl->seed) {
        Random::InitState(*cl->seed);
    }
    TableTrace::enabled = cl->trace;
    if (cl->lang) {
        LocalizationManager::SetDeviceLanguageOverride(*cl->lang);
    }
    if (cl->verbose) {
        Debug::ClearSinks();
        Debug::AddSink(std::make_shared<StderrSink>(LogLevel::Info));
    }
    auto fileSink = std::make_shared<FileSink>(Application::statePath() + "/cardrow.log");
    if (fileSink->IsOpen()) {
        Debug::AddSink(fileSink);
    }
    // Older versions kept the settings in the data folder.
    if (!cl->dataDir && dataFolder->unsaved().empty()) {
        SettingsFile::MoveIntoConfigFolder(Application::persistentDataPath());
    }
    if (!dataFolder->unsaved().empty()) {
        Debug::LogError(dataFolder->unsaved());
        SaveProblem::Report(dataFolder->unsaved());
    }

    // Without its texts the game would show empty labels and stop at the first one it needs.
    if (const auto problem = cardrow::InstalledData::TextsProblem(Application::dataPath())) {
        Debug::LogError(*problem);
        return Fail(*problem);
    }

    // Backends first, so a missing font or display stops the start before any game code runs.
    std::unique_ptr<cardrow::WindowRunner> window;
    std::unique_ptr<cardrow::ScreenshotRunner> screenshot;
    if (!cl->headless) {
        window = cardrow::WindowRunner::Open(*cl, error);
        if (!window) {
            return Fail(error);
        }
    } else if (cl->screenshot) {
        screenshot = cardrow::ScreenshotRunner::Open(*cl, error);
        if (!screenshot) {
            return Fail(error);
        }
    }

    // A window plays sound; a headless run only when asked to.
    cardrow::AudioOutput audio(window || cl->sound ? cardrow::AudioDevice::Default
                                                   : cardrow::AudioDevice::None);

    // The player's seat plays itself through the pointer, fed before every frame like a mouse.
    std::unique_ptr<AutoPlayer> autoplay;
    if (cl->autoplay) {
        autoplay = std::make_unique<AutoPlayer>(cl->matches.value_or(1));
        autoplay->seatLevels = cl->bots.value_or(std::vector<BotLevel>{});
        autoplay->onMatch = [](int number, const AutoPlayer::MatchResult& result) {
            std::printf("%s\n", AutoPlayer::MatchLine(number, result).c_str());
            std::fflush(stdout);
        };
    }

    EngineOptions options;
    options.clock = window ? ClockKind::Real : ClockKind::Fixed;
    options.fixedStep = 1.0 / cl->fps;
    Engine engine(options);
    if (cl->frameStats) {
        engine.MeasureFrames();
    }
    RegisterScenes();
    // The import of an earlier installation's database runs before the stores open their files.
    SceneManager::LoadScene("Import");
    if (autoplay) {
        engine.SetInputHook([&autoplay] {
            autoplay->BeforeFrame();
            if (autoplay->finished()) {
                Application::Quit();
            }
        });
    } else if (cl->exitAtMenu) {
        // Looked at before each frame: the first frame that finds the menu taking input draws it,
        // and is the last.
        engine.SetInputHook([] {
            if (!Application::quitRequested() && MainMenuController::TakesInput()) {
                Debug::Log(Debug::Concat("Menu takes input at ", Time::unscaledTimeAsDouble(), " s"));
                Application::Quit();
            }
        });
    }

    int code = 0;
    if (window) {
        code = window->Run(engine);
    } else if (screenshot) {
        code = screenshot->Run(engine, error);
    } else if (cl->frames) {
        engine.RunFrames(*cl->frames);
    } else if (cl->seconds) {
        engine.RunSeconds(*cl->seconds);
    } else {
        while (!Application::quitRequested()) {
            engine.Step();
        }
    }
    engine.SetInputHook(nullptr);
    engine.NotifyQuit();
    std::string failure;
    if (code != 0) {
        failure = error;
    } else if (autoplay && !autoplay->error().empty()) {
        failure = "autoplay stopped: " + autoplay->error();
    } else if (autoplay && autoplay->finished()) {
        for (const std::string& line : AutoPlayer::SummaryLines(autoplay->results())) {
            std::printf("%s\n", line.c_str());
        }
    }
    // Last, and also after a failed run: a slow frame may be what made it fail.
    if (const FrameStats* stats = engine.frameStats()) {
        std::printf("%s\n", stats->SummaryLine().c_str());
    }
    if (!failure.empty()) {
        return Fail(failure);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Large buffers (decoded art, frames, the GL driver's textures) are mapped on their own and given
    // back when freed. Left to itself, glibc raises this threshold after the first such free, and
    // the later ones stay in the heap after they are freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
#endif
    return cardrow::RunGuarded([&] { return Run(argc, argv); });
}
