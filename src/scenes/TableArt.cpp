/*
 * Ties the card table's pictures to resource paths, with warnings as the log level for their
 * files, and fetches single pictures out of the sheet by name.
 */
#include "scenes/TableArt.h"

#include "engine/scene/Resources.h"
#include "engine/scene/SpriteSheet.h"
#include "scenes/ArtFiles.h"

void RegisterTableArt() {
    ArtFiles::RegisterSheet("Table/Art", "Table/Art.json", "Table art", tessel::LogLevel::Warning);
    ArtFiles::RegisterSprite("Table/Felt", "Table/Felt.png", "Table felt", tessel::LogLevel::Warning);
    ArtFiles::RegisterSprite("Table/IconMoney", "Table/IconMoney.png", "Money icon",
                             tessel::LogLevel::Warning);
}

std::shared_ptr<tessel::Sprite> TableArt(const std::string& name) {
    const auto sheet = tessel::Resources::Load<tessel::SpriteSheet>("Table/Art");
    // A missing sheet gives nullptr here, so callers must check the result.
    return sheet ? sheet->Get(name) : nullptr;
}
