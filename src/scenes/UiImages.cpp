/*
 * Registers the interface sheet and both logos; a logo's resource path is its file path without
 * ".png".
 */
#include "scenes/UiImages.h"

#include <string>

#include "scenes/ArtFiles.h"

void RegisterUiImages() {
    ArtFiles::RegisterSheet("UI/1", "UI/1.json", "Interface art", tessel::LogLevel::Warning);
    for (const char* name : {"LogoEn", "LogoRu"}) {
        const std::string path = std::string("UI/") + name;
        ArtFiles::RegisterSprite(path, path + ".png", "Logo", tessel::LogLevel::Warning);
    }
}
