#include "scenes/TableArt.h"

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "engine/render/SpriteSheetFile.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SpriteSheet.h"

using tessel::Asset;

void RegisterTableArt() {
    // The folder is looked up at the first load, after the start-up code has settled the data path.
    tessel::Resources::RegisterLoader("Table/Art", []() -> std::shared_ptr<Asset> {
        std::string error;
        auto art = tessel::SpriteSheetFile::Load(tessel::Application::dataPath() + "/Table/Art.json", &error);
        if (!art) {
            tessel::Debug::LogWarning("Table art not loaded: " + error);
        }
        return art;
    });
    tessel::Resources::RegisterLoader("Table/Felt", []() -> std::shared_ptr<Asset> {
        std::string error;
        auto felt =
            tessel::SpriteSheetFile::LoadSprite(tessel::Application::dataPath() + "/Table/Felt.png", &error);
        if (!felt) {
            tessel::Debug::LogWarning("Table felt not loaded: " + error);
        }
        return felt;
    });
    tessel::Resources::RegisterLoader("Table/IconMoney", []() -> std::shared_ptr<Asset> {
        std::string error;
        auto coin = tessel::SpriteSheetFile::LoadSprite(
            tessel::Application::dataPath() + "/Table/IconMoney.png", &error);
        if (!coin) {
            tessel::Debug::LogWarning("Money icon not loaded: " + error);
        }
        return coin;
    });
}

std::shared_ptr<tessel::Sprite> TableArt(const std::string& name) {
    const auto sheet = tessel::Resources::Load<tessel::SpriteSheet>("Table/Art");
    return sheet ? sheet->Get(name) : nullptr;
}
