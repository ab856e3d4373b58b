#include "app/WindowRunner.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <thread>

#include "engine/core/Debug.h"
#include "engine/core/FrameActivity.h"
#include "engine/loop/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/SettingsFile.h"
#include "engine/render/Font.h"
#include "engine/render/TextureFile.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Texture2D.h"
#include "engine/ui/Screen.h"

using namespace tessel;

namespace cardrow {

namespace {

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string ScreenshotPath(const std::string& folder) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string base = folder + "/screenshot-" + stamp;
    std::string path = base + ".png";
    // Presses within the same second keep a file each.
    std::error_code error;
    for (int n = 2; std::filesystem::exists(path, error); ++n) {
        path = base + "-" + std::to_string(n) + ".png";
    }
    return path;
}

}  // namespace

WindowRunner::WindowRunner(WindowPlacement placement, bool remember, Presentation presentation)
    : window_("Cardrow", {placement.size.width, placement.size.height}, presentation),
      placement_(placement),
      remember_(remember) {
    if (placement.fullscreen && !window_.SetFullscreen(true)) {
        Debug::LogWarning("The window could not fill the screen; it stays a window");
    }
    std::string error;
    if (auto icon = TextureFile::Load(Application::dataPath() + "/Icon/cardrow-256.png", &error)) {
        window_.SetIcon(*icon);
    } else {
        Debug::LogWarning("The window has no icon: " + error);
    }
}

std::unique_ptr<WindowRunner> WindowRunner::Open(const CommandLine& commandLine, std::string& error) {
    std::shared_ptr<Font> font;
    try {
        font = Font::Find(commandLine.font.value_or(""));
    } catch (const Font::NotFound& e) {
        error = e.what();
        return nullptr;
    }
    std::unique_ptr<WindowRunner> runner;
    try {
        WindowPlacement placement = WindowPlacement::Read(SettingsFile::InConfigFolder());
        if (!placement.sizeRemembered) {
            const auto display = SdlRenderer::DisplayUsableSize();
            placement.size = WindowPlacement::FirstSize(
                display ? std::optional<FrameSize>(FrameSize{display->width, display->height})
                        : std::nullopt);
        }
        if (commandLine.size) {
            placement.size = *commandLine.size;
            placement.fullscreen = false;
        }
        runner.reset(new WindowRunner(placement, !commandLine.size, commandLine.renderer));
    } catch (const std::runtime_error& e) {
        error = e.what();
        return nullptr;
    }
    // Without a display SDL falls back to drivers that show nothing, and a game nobody can see
    // would run on until killed.
    if (std::string driver = runner->window_.videoDriver(); driver == "offscreen" || driver == "dummy") {
        error = "no display to open the window on (SDL chose its '" + driver +
                "' video driver); set DISPLAY, or run with --headless";
        return nullptr;
    }
    runner->window_.SetFont(font);
    Renderer::Size out = runner->window_.outputSize();
    Screen::SetSize(out.width, out.height);
    if (int rate = runner->window_.displayRefreshRate(); rate > 0) {
        Application::SetRefreshRate(rate);
    }
    // Every frame is drawn: a scene's art is decoded while it loads, not in its first frame.
    Resources::SetDecodeAhead(true);
    return runner;
}

int WindowRunner::Run(Engine& engine) {
    FrameActivity::SetWakeHook(&SdlEventPump::Wake);
    engine.SetRenderHook([this] {
        // Art decoded ahead goes to the GPU one picture a frame while the loading screen shows,
        // rather than all of it in the first frame that draws it; a hidden window takes it too, as
        // the scene's load waits for it.
        window_.Prepare(Resources::TakeDecodedAhead());
        if (events_.hidden()) {
            return;
        }
        canvases_.DrawFrame(window_.outputSize());
        drew_ = true;
        previousDigest_ = digest_;
        digest_ = window_.frameDigest();
        if (screenshotAsked_) {
            screenshotAsked_ = false;
            SaveScreenshot();
        }
        window_.EndFrame();
    });
    while (!Application::quitRequested()) {
        double frameStart = Now();
        SdlEventPump::Report report = events_.Pump();
        if (report.pausedChanged) {
            engine.SetApplicationPaused(report.paused);
        }
        if (report.displayChanged) {
            if (int rate = window_.displayRefreshRate(); rate > 0) {
                Application::SetRefreshRate(rate);
            }
        }
        if (report.contentsLost) {
            window_.RepaintAll();
        }
        screenshotAsked_ = screenshotAsked_ || report.screenshotKey;
        if (report.fullscreenKey) {
            ToggleFullscreen();
        }
        if (!window_.isFullscreen()) {
            Renderer::Size size = window_.windowSize();
            placement_.size = {size.width, size.height};
        }
        ApplyDisplaySettings();
        Renderer::Size out = window_.outputSize();
        Screen::SetSize(out.width, out.height);
        if (out != drawnSize_) {
            drawnSize_ = out;
            // Pictures are held at the size the window shows them at: noted afresh at a new size.
            // The art is painted at twice the 1920x1080 layout it is placed in, which is where a
            // picture decoded ahead of its first drawing starts.
            Texture2D::ForgetDrawnSizes();
            Texture2D::SetFirstScale(
                std::min(static_cast<float>(out.width) / 1920.0f, static_cast<float>(out.height) / 1080.0f) /
                2);
        }
        drew_ = false;
        engine.Step();
        if (FrameUnchanged(report)) {
            if (std::optional<double> still = engine.SecondsStill()) {
                SdlEventPump::WaitForEvent(engine.frameClock() + *still - Now());
                continue;
            }
        }
        WaitForNextFrame(frameStart);
    }
    FrameActivity::SetWakeHook(nullptr);
    engine.SetRenderHook(nullptr);
    RememberPlacement();
    return 0;
}

void WindowRunner::ToggleFullscreen() {
    const bool fullscreen = !window_.isFullscreen();
    if (!window_.SetFullscreen(fullscreen)) {
        Debug::LogWarning(fullscreen ? "The window could not fill the screen"
                                     : "The window could not leave full screen");
        return;
    }
    placement_.fullscreen = fullscreen;
    if (!fullscreen) {
        // Back at the size it had; without a window manager nothing else would give it back.
        window_.SetWindowSize({placement_.size.width, placement_.size.height});
    }
    Renderer::Size out = window_.outputSize();
    Debug::Log(
        Debug::Concat(fullscreen ? "Full screen" : "Windowed", ", drawn at ", out.width, "x", out.height));
    RememberPlacement();
}

void WindowRunner::RememberPlacement() const {
    if (remember_) {
        placement_.Write(SettingsFile::InConfigFolder());
    }
}

void WindowRunner::ApplyDisplaySettings() {
    int count = Application::vSyncCount();
    if (count != vSyncCount_) {
        vSyncCount_ = count;
        vSyncApplied_ = window_.SetVSync(count);
        if (!vSyncApplied_ && count > 0 && window_.presentation() == Presentation::Gpu) {
            Debug::LogWarning(
                "The display driver refused vertical synchronisation; pacing frames by the clock");
        }
    }
}

bool WindowRunner::FrameUnchanged(const SdlEventPump::Report& report) const {
    return drew_ && report.events == 0 && !screenshotAsked_ && digest_ && digest_ == previousDigest_;
}

void WindowRunner::WaitForNextFrame(double frameStart) const {
    if (events_.hidden()) {
        // Nothing is drawn; no need to spin.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return;
    }
    double period = 0;
    if (vSyncCount_ > 0) {
        // Presenting waits for the display; the clock only catches drivers that do not wait (no
        // vertical blank under a virtual display), a little early so it never costs a refresh.
        int rate = Application::refreshRate() > 0 ? Application::refreshRate() : 60;
        period = (vSyncApplied_ ? 0.9 : 1.0) * vSyncCount_ / rate;
    } else if (int target = Application::targetFrameRate(); target > 0) {
        period = 1.0 / target;
    }
    if (period <= 0) {
        return;
    }
    double end = frameStart + period;
    double left = end - Now();
    if (left > 0.002) {
        std::this_thread::sleep_for(std::chrono::duration<double>(left - 0.001));
    }
    while (Now() < end) {
        std::this_thread::yield();
    }
}

void WindowRunner::SaveScreenshot() {
    std::string path = ScreenshotPath(Application::picturesPath());
    std::string error;
    if (TextureFile::SavePng(window_.ReadPixels(), path, &error)) {
        Debug::Log("Screenshot written to " + path);
    } else {
        Debug::LogError("Screenshot failed: " + error);
    }
}

}  // namespace cardrow
