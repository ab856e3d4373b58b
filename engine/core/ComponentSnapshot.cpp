#include "engine/core/ComponentSnapshot.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

namespace tessel {

namespace {

// Components freed while any snapshot is held; emptied when the last one lets go. An address in it
// may already hold a new component, which no snapshot taken before held either.
std::vector<const Component*>& Freed() {
    static std::vector<const Component*> freed;
    return freed;
}

int& HeldCount() {
    static int held = 0;
    return held;
}

void Collect(const Object& o, std::vector<Component*>& out) {
    if (!o.IsAlive() || !o.activeSelf()) {
        return;
    }
    const Component* transform = &o.transform();
    for (const auto& c : o.components()) {
        if (c.get() != transform) {
            out.push_back(c.get());
        }
    }
    for (const auto& child : o.children()) {
        Collect(*child, out);
    }
}

}  // namespace

void ComponentSnapshot::Take() {
    Release();
    held_ = true;
    ++HeldCount();
    freedMark_ = Freed().size();
    for (Scene* scene : SceneManager::LoadedScenesIncludingPersistent()) {
        for (const auto& root : scene->roots_) {
            Collect(*root, entries_);
        }
    }
}

void ComponentSnapshot::Release() {
    entries_.clear();
    if (!held_) {
        return;
    }
    held_ = false;
    if (--HeldCount() == 0) {
        Freed().clear();
    }
}

Component* ComponentSnapshot::at(std::size_t i) const {
    Component* c = entries_[i];
    const auto& freed = Freed();
    if (freed.size() > freedMark_ &&
        std::find(freed.begin() + static_cast<std::ptrdiff_t>(freedMark_), freed.end(), c) != freed.end()) {
        return nullptr;
    }
    return c;
}

void ComponentSnapshot::NoteFreed(const Component& component) {
    if (HeldCount() > 0) {
        Freed().push_back(&component);
    }
}

}  // namespace tessel
