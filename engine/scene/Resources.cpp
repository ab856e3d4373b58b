/*
 * Keeps one process-wide registry, guarded by a mutex, that maps paths to finished assets or to
 * loaders not yet run. LoadAsset turns a loader into an asset, and Load, LoadAll, AssetsBelow and
 * DecodeAhead go through it. The mutex is not recursive, so no function here calls another locking
 * one while holding it. Textures sent to worker threads are also listed weakly until
 * TakeDecodedAhead hands them over, and AheadPending reports whether that list still has entries.
 */
#include "engine/scene/Resources.h"

#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace tessel {

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<Asset>> assets;
    std::map<std::string, std::function<std::shared_ptr<Asset>()>> loaders;
    bool decodeAhead = false;
    std::vector<std::weak_ptr<const Texture2D>> decodingAhead;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

void NameAfterPath(Asset& asset, const std::string& path) {
    if (asset.name.empty()) {
        auto slash = path.rfind('/');
        asset.name = slash == std::string::npos ? path : path.substr(slash + 1);
    }
}

bool DirectlyBelow(const std::string& path, const std::string& prefix) {
    // For the prefix "Cards/", "Cards/1" passes while "Cards/a/1" fails on the slash found from
    // position 6 on. An empty prefix accepts paths without a slash.
    return path.compare(0, prefix.size(), prefix) == 0 && path.find('/', prefix.size()) == std::string::npos;
}

}  // namespace

void Resources::Register(const std::string& path, std::shared_ptr<Asset> asset) {
    if (asset) {
        NameAfterPath(*asset, path);
    }
    auto& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.loaders.erase(path);
    r.assets[path] = std::move(asset);
}

void Resources::RegisterLoader(const std::string& path, std::function<std::shared_ptr<Asset>()> load) {
    auto& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    // LoadAsset looks among the assets first, so one left here would keep the new loader from
    // running.
    r.assets.erase(path);
    r.loaders[path] = std::move(load);
}

bool Resources::Contains(const std::string& path) {
    auto& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    return r.assets.count(path) > 0 || r.loaders.count(path) > 0;
}

bool Resources::IsLoaded(const std::string& path) {
    auto& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    return r.assets.count(path) > 0;
}

std::shared_ptr<Asset> Resources::LoadAsset(const std::string& path) {
    auto& r = TheRegistry();
    std::function<std::shared_ptr<Asset>()> load;
    {
        std::lock_guard lock(r.mutex);
        if (auto it = r.assets.find(path); it != r.assets.end()) {
            return it->second;
        }
        auto loader = r.loaders.find(path);
        if (loader == r.loaders.end()) {
            return nullptr;
        }
        // Taken out before it runs, so it runs once; a loader that asks for its own path finds
        // nothing and gets null instead of recursing.
        load = std::move(loader->second);
        r.loaders.erase(loader);
    }
    // Run without the lock: a loader may itself load other assets.
    std::shared_ptr<Asset> asset = load ? load() : nullptr;
    if (!asset) {
        return nullptr;
    }
    NameAfterPath(*asset, path);
    std::lock_guard lock(r.mutex);
    // Registered meanwhile (by the loader itself, or another thread): that one stands.
    return r.assets.emplace(path, asset).first->second;
}

std::vector<std::shared_ptr<Asset>> Resources::AssetsBelow(const std::string& path) {
    auto& r = TheRegistry();
    std::string prefix = path.empty() ? "" : path + "/";
    std::vector<std::string> pending;
    {
        std::lock_guard lock(r.mutex);
        // Keys sharing the prefix are neighbours in the sorted map, so the walk starts at the
        // first and stops where the prefix ends. Deeper paths are passed over without ending it.
        for (auto it = r.loaders.lower_bound(prefix); it != r.loaders.end(); ++it) {
            if (it->first.compare(0, prefix.size(), prefix) != 0) {
                break;
            }
            if (DirectlyBelow(it->first, prefix)) {
                pending.push_back(it->first);
            }
        }
    }
    // Loaded after the lock is released, since LoadAsset locks too and changes the loader map. The
    // second pass then collects these along with assets registered earlier.
    for (const auto& below : pending) {
        LoadAsset(below);
    }
    std::lock_guard lock(r.mutex);
    std::vector<std::shared_ptr<Asset>> out;
    for (auto it = r.assets.lower_bound(prefix); it != r.assets.end(); ++it) {
        if (it->first.compare(0, prefix.size(), prefix) != 0) {
            break;
        }
        if (DirectlyBelow(it->first, prefix)) {
            out.push_back(it->second);
        }
    }
    return out;
}

void Resources::SetDecodeAhead(bool on) {
    auto& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.decodeAhead = on;
}

void Resources::DecodeAhead(const std::vector<std::string>& paths) {
    {
        auto& r = TheRegistry();
        std::lock_guard lock(r.mutex);
        if (!r.decodeAhead) {
            return;
        }
    }
    std::vector<std::shared_ptr<Texture2D>> textures;
    for (const auto& path : paths) {
        // A missing path or another kind of asset adds no texture, though its loader has still
        // been run.
        const auto asset = LoadAsset(path);
        if (const auto sprite = std::dynamic_pointer_cast<Sprite>(asset); sprite && sprite->texture) {
            textures.push_back(sprite->texture);
        }
        if (const auto sheet = std::dynamic_pointer_cast<SpriteSheet>(asset)) {
            for (const auto& s : sheet->sprites) {
                if (s->texture) {
                    textures.push_back(s->texture);
                }
            }
        }
    }
    auto& r = TheRegistry();
    for (const auto& texture : textures) {
        // Sprites of one sheet share its texture: it is decoded and listed once.
        if (texture->DecodeAhead()) {
            std::lock_guard lock(r.mutex);
            r.decodingAhead.push_back(texture);
        }
    }
}

bool Resources::AheadPending() {
    auto& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    // Textures released meanwhile no longer count, so a load in SceneManager::Tick does not wait
    // for them.
    std::erase_if(r.decodingAhead, [](const auto& texture) { return texture.expired(); });
    return !r.decodingAhead.empty();
}

std::shared_ptr<const Texture2D> Resources::TakeDecodedAhead() {
    auto& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    for (auto it = r.decodingAhead.begin(); it != r.decodingAhead.end();) {
        auto texture = it->lock();
        if (texture && texture->DecodingAhead()) {
            ++it;
            continue;
        }
        // Erasing invalidates the iterator. A finished texture is returned at once; after an entry
        // whose texture is gone, the search starts over and passes those still decoding again.
        r.decodingAhead.erase(it);
        if (texture) {
            return texture;
        }
        it = r.decodingAhead.begin();
    }
    return nullptr;
}

void Resources::UnloadUnusedAssets() {}

void Resources::Clear() {
    auto& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    // Drops the registry's own references; an asset held elsewhere lives on.
    r.assets.clear();
    r.loaders.clear();
    r.decodeAhead = false;
    r.decodingAhead.clear();
}

}  // namespace tessel
