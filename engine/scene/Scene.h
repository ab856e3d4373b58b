#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/ObjectHome.h"
#include "engine/core/Ref.h"

namespace tessel {

// A loaded scene: a named set of root objects. Owned by the scene manager; hold it as Ref<Scene>,
// which turns empty when the scene is unloaded.
class Scene : public Tracked {
public:
    const std::string& name() const { return name_; }
    bool isLoaded() const { return IsAlive(); }
    int rootCount() const { return static_cast<int>(home_.roots.size()); }
    std::vector<Object*> GetRootGameObjects() const;
    // The first root object with the name, or nullptr.
    Object* FindRoot(const std::string& name) const;
    // Where the core keeps the scene's root objects.
    ObjectHome& home() { return home_; }

private:
    friend class SceneManager;

    explicit Scene(std::string name) : name_(std::move(name)) {}

    std::string name_;
    ObjectHome home_{*this};
};

}  // namespace tessel
