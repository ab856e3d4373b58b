#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Asset.h"
#include "engine/scene/SpriteSheet.h"

namespace tessel {

// Assets registered under paths ("Cards/1", "Button") and loaded by path.
class Resources {
public:
    // Registers (or replaces) the asset at path; its name is set from the last path part when empty.
    static void Register(const std::string& path, std::shared_ptr<Asset> asset);
    static bool Contains(const std::string& path);
    static std::shared_ptr<Asset> LoadAsset(const std::string& path);

    // The asset at path as T, or nullptr when absent or of another type.
    template <typename T>
    static std::shared_ptr<T> Load(const std::string& path) {
        return std::dynamic_pointer_cast<T>(LoadAsset(path));
    }

    // Every T at path: a sheet's sprites when path is a sprite sheet, else the assets registered
    // directly below path ("path/name"), in name order.
    template <typename T>
    static std::vector<std::shared_ptr<T>> LoadAll(const std::string& path) {
        std::vector<std::shared_ptr<T>> out;
        if (auto sheet = Load<SpriteSheet>(path)) {
            for (const auto& s : sheet->sprites) {
                if (auto t = std::dynamic_pointer_cast<T>(s)) {
                    out.push_back(t);
                }
            }
            return out;
        }
        for (const auto& a : AssetsBelow(path)) {
            if (auto t = std::dynamic_pointer_cast<T>(a)) {
                out.push_back(t);
            }
        }
        return out;
    }

    static std::vector<std::shared_ptr<Asset>> AssetsBelow(const std::string& path);
    // Drops nothing that is registered: registered assets are the application's; kept for parity
    // with callers that ask for unused assets to be released after a scene change.
    static void UnloadUnusedAssets();
    static void Clear();
};

}  // namespace tessel
