#include "engine/scene/Resources.h"

#include <map>
#include <mutex>

namespace tessel {

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<Asset>> assets;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

void Resources::Register(const std::string& path, std::shared_ptr<Asset> asset) {
    if (asset && asset->name.empty()) {
        auto slash = path.rfind('/');
        asset->name = slash == std::string::npos ? path : path.substr(slash + 1);
    }
    auto& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.assets[path] = std::move(asset);
}

bool Resources::Contains(const std::string& path) {
    auto& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    return r.assets.count(path) > 0;
}

std::shared_ptr<Asset> Resources::LoadAsset(const std::string& path) {
    auto& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.assets.find(path);
    return it == r.assets.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<Asset>> Resources::AssetsBelow(const std::string& path) {
    auto& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    std::vector<std::shared_ptr<Asset>> out;
    std::string prefix = path.empty() ? "" : path + "/";
    for (auto it = r.assets.lower_bound(prefix); it != r.assets.end(); ++it) {
        if (it->first.compare(0, prefix.size(), prefix) != 0) {
            break;
        }
        if (it->first.find('/', prefix.size()) == std::string::npos) {
            out.push_back(it->second);
        }
    }
    return out;
}

void Resources::UnloadUnusedAssets() {}

void Resources::Clear() {
    auto& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.assets.clear();
}

}  // namespace tessel
