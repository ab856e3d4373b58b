#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"

namespace tessel {

class Component;
class Scene;

// A place where root objects live: each scene of the scene layer holds one. The core keeps the tree
// in homes and asks the layer above, through ObjectHomes, where new objects go and which are loaded.
class ObjectHome {
public:
    explicit ObjectHome(Scene& scene) : scene_(scene) {}
    ObjectHome(const ObjectHome&) = delete;
    ObjectHome& operator=(const ObjectHome&) = delete;

    Scene& scene() const { return scene_; }

    std::vector<std::unique_ptr<Object>> roots;  // in hierarchy order

private:
    Scene& scene_;
};

// What the core asks of the layer that keeps the homes; the scene manager installs its answers
// before it makes its first scene.
struct ObjectHomes {
    std::function<ObjectHome&()> forNewObjects;        // where a root object made now goes
    std::function<std::vector<ObjectHome*>()> loaded;  // every loaded home, the persistent one first
    std::function<void(Object&)> destroyObject;        // at the end of the frame
    std::function<void(Component&)> destroyComponent;  // at the end of the frame

    static void Install(ObjectHomes homes);
    // The answers installed; std::logic_error while there are none.
    static const ObjectHomes& Installed();
};

}  // namespace tessel
