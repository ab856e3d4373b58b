/*
 * Registers loaders that read the game's art from disk when it is first requested. Both public
 * functions pass their own reader to RegisterRead, which builds the full path and logs failures in
 * one place.
 */
#include "scenes/ArtFiles.h"

#include <functional>
#include <memory>

#include "engine/platform/Application.h"
#include "engine/render/SpriteSheetFile.h"
#include "engine/scene/Resources.h"

namespace {

// Read takes the full file path and a string for the reason of a failure; it must return null when
// it fails, since only that triggers the log entry.
template <typename Read>
void RegisterRead(const std::string& path, const std::string& file, const std::string& what,
                  tessel::LogLevel level, Read read) {
    // Everything is captured by value because the loader runs after this call's arguments are
    // gone.
    tessel::Resources::RegisterLoader(path, [file, what, level, read]() -> std::shared_ptr<tessel::Asset> {
        std::string error;
        std::shared_ptr<tessel::Asset> asset = read(tessel::Application::dataPath() + "/" + file, &error);
        if (!asset) {
            tessel::Debug::Write(level, what + " not loaded: " + error);
        }
        return asset;
    });
}

}  // namespace

namespace ArtFiles {

void RegisterSheet(const std::string& path, const std::string& file, const std::string& what,
                   tessel::LogLevel level) {
    RegisterRead(path, file, what, level, [](const std::string& at, std::string* error) {
        return tessel::SpriteSheetFile::Load(at, error);
    });
}

void RegisterSprite(const std::string& path, const std::string& file, const std::string& what,
                    tessel::LogLevel level) {
    RegisterRead(path, file, what, level, [](const std::string& at, std::string* error) {
        return tessel::SpriteSheetFile::LoadSprite(at, error);
    });
}

}  // namespace ArtFiles
