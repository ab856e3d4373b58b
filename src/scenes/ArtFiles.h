#pragma once

#include <string>

#include "engine/core/Debug.h"

// The loaders of the game's painted art, all of one shape: the asset at a Resources path is read
// from a file of the data folder on its first load (the folder is looked up then, after the
// start-up code has settled it); a file that cannot be read is logged at the level given as
// "<what> not loaded: <why>", and the path is left empty so the screens draw their plain colours.
namespace ArtFiles {

// A sprite sheet from its atlas (file is the atlas's path in the data folder, "Cards/1.json").
void RegisterSheet(const std::string& path, const std::string& file, const std::string& what,
                   tessel::LogLevel level);
// A whole image as one sprite (file is the image's path in the data folder, "Cards/Cover.png").
void RegisterSprite(const std::string& path, const std::string& file, const std::string& what,
                    tessel::LogLevel level);

}  // namespace ArtFiles
