#include "scenes/CardImages.h"

#include <memory>
#include <string>

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "engine/render/SpriteSheetFile.h"
#include "engine/scene/Resources.h"

using tessel::Asset;

void RegisterCardImages() {
    // The folder is looked up at the first load, after the start-up code has settled the data path.
    tessel::Resources::RegisterLoader("Cards/1", []() -> std::shared_ptr<Asset> {
        std::string error;
        auto faces = tessel::SpriteSheetFile::Load(tessel::Application::dataPath() + "/Cards/1.json", &error);
        if (!faces) {
            tessel::Debug::LogError("Card faces not loaded: " + error);
        }
        return faces;
    });
    tessel::Resources::RegisterLoader("Cards/Cover", []() -> std::shared_ptr<Asset> {
        std::string error;
        auto cover =
            tessel::SpriteSheetFile::LoadSprite(tessel::Application::dataPath() + "/Cards/Cover.png", &error);
        if (!cover) {
            tessel::Debug::LogError("Card back not loaded: " + error);
        }
        return cover;
    });
}
