/*
 * Looks through the roots in a scene's home in stored order and passes over those no longer alive,
 * so rootCount can exceed the list returned.
 */
#include "engine/scene/Scene.h"

namespace tessel {

std::vector<Object*> Scene::GetRootGameObjects() const {
    std::vector<Object*> out;
    for (const auto& o : home_.roots) {
        if (o->IsAlive()) {
            out.push_back(o.get());
        }
    }
    return out;
}

Object* Scene::FindRoot(const std::string& name) const {
    for (const auto& o : home_.roots) {
        if (o->IsAlive() && o->name == name) {
            return o.get();
        }
    }
    return nullptr;
}

}  // namespace tessel
