#include "scenes/UiImages.h"

#include <memory>
#include <string>

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "engine/render/SpriteSheetFile.h"
#include "engine/scene/Resources.h"

using tessel::Asset;

void RegisterUiImages() {
    tessel::Resources::RegisterLoader("UI/1", []() -> std::shared_ptr<Asset> {
        std::string error;
        auto sheet = tessel::SpriteSheetFile::Load(tessel::Application::dataPath() + "/UI/1.json", &error);
        if (!sheet) {
            tessel::Debug::LogWarning("Interface art not loaded: " + error);
        }
        return sheet;
    });
    for (const char* name : {"LogoEn", "LogoRu"}) {
        const std::string path = std::string("UI/") + name;
        tessel::Resources::RegisterLoader(path, [path]() -> std::shared_ptr<Asset> {
            std::string error;
            auto logo = tessel::SpriteSheetFile::LoadSprite(
                tessel::Application::dataPath() + "/" + path + ".png", &error);
            if (!logo) {
                tessel::Debug::LogWarning("Logo not loaded: " + error);
            }
            return logo;
        });
    }
}
