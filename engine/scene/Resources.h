#pragma once

#include <functional>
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
    // Registers how to make the asset at path, run on its first load (from a file, say). A loader
    // runs once: what it returns is registered, or, when it returns null, the path is forgotten.
    // A later Register or RegisterLoader of the path replaces it.
    static void RegisterLoader(const std::string& path, std::function<std::shared_ptr<Asset>()> load);
    // True for a registered asset and for a loader not yet run.
    static bool Contains(const std::string& path);
    // True once the asset at path is there: registered, or its loader has run.
    static bool IsLoaded(const std::string& path);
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

    // Whether DecodeAhead decodes at all: off until something that draws asks for it (a window); a
    // run that draws nothing never needs the pixels.
    static void SetDecodeAhead(bool on);
    // Loads the assets at paths and starts decoding the pixels of their textures (a sprite's, a
    // sheet's) on worker threads, for art about to be drawn; they are taken on the main thread at
    // their first use.
    static void DecodeAhead(const std::vector<std::string>& paths);
    // One texture whose decoding ahead has finished, each once, for a backend to copy before the
    // texture is first drawn (Renderer::Prepare); null when none is ready.
    static std::shared_ptr<const Texture2D> TakeDecodedAhead();
    // True while some texture decoded ahead is still decoding or not yet taken.
    static bool AheadPending();

    // Runs the loaders directly below path first.
    static std::vector<std::shared_ptr<Asset>> AssetsBelow(const std::string& path);
    // Drops nothing that is registered: registered assets are the application's; kept for parity
    // with callers that ask for unused assets to be released after a scene change.
    static void UnloadUnusedAssets();
    // Forgets every asset and loader, and decodes ahead no more.
    static void Clear();
};

}  // namespace tessel
