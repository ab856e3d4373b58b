/*
 * Draws one frame of a headless run offscreen and saves it as a PNG. Open checks the path and the
 * font before the game runs and returns a runner whose renderer and Screen share one size. Run
 * then drives the engine to the asked time, and a render hook draws and saves the frame.
 */
#include "app/ScreenshotRunner.h"

#include <filesystem>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/loop/Engine.h"
#include "engine/render/Font.h"
#include "engine/render/TextureFile.h"
#include "engine/ui/Screen.h"

using namespace tessel;

namespace cardrow {

ScreenshotRunner::ScreenshotRunner(std::string path, double at, FrameSize size)
    : path_(std::move(path)), at_(at), size_(size), renderer_({size.width, size.height}) {}

std::unique_ptr<ScreenshotRunner> ScreenshotRunner::Open(const CommandLine& commandLine, std::string& error) {
    const std::string& path = *commandLine.screenshot;
    // Made absolute first, as a bare "shot.png" has no parent folder to check.
    std::filesystem::path folder = std::filesystem::absolute(path).parent_path();
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        error = "cannot write the screenshot " + path + ": no folder " + folder.string();
        return nullptr;
    }
    if (std::filesystem::is_directory(path, ec)) {
        error = "cannot write the screenshot " + path + ": it is a folder";
        return nullptr;
    }
    std::shared_ptr<Font> font;
    try {
        font = Font::Find(commandLine.font.value_or(""));
    } catch (const Font::NotFound& e) {
        error = e.what();
        return nullptr;
    }
    FrameSize size = commandLine.size.value_or(FrameSize{1920, 1080});
    std::unique_ptr<ScreenshotRunner> runner(new ScreenshotRunner(path, *commandLine.at, size));
    runner->renderer_.SetFont(font);
    Screen::SetSize(size.width, size.height);
    return runner;
}

int ScreenshotRunner::Run(Engine& engine, std::string& error) {
    bool taken = false;
    bool written = false;
    engine.SetRenderHook([&] {
        // Steps such as 1/60 s can add up to a hair under at_, and the 1e-9 lets that frame count.
        // taken keeps later frames from replacing the picture.
        if (taken || Time::unscaledTimeAsDouble() < at_ - 1e-9) {
            return;
        }
        canvases_.DrawFrame({size_.width, size_.height});
        // Written from the renderer's own buffer: a copy of the frame would only add to the peak.
        written = TextureFile::SavePng(renderer_.Buffer(), size_.width, size_.height, path_, &error);
        renderer_.EndFrame();
        taken = true;
    });
    engine.RunSeconds(at_);
    if (!taken) {
        // At time 0 no frame has run yet: the first frame is the one to show.
        engine.Step();
    }
    // The hook refers to locals of this call, so it must not outlive it.
    engine.SetRenderHook(nullptr);
    if (!written) {
        return 2;
    }
    Debug::Log(Debug::Concat("Screenshot at ", at_, " s written to ", path_));
    return 0;
}

}  // namespace cardrow
