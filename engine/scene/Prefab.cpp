/*
 * Creates a root object of the prefab's kind and runs its builder on it inside one construction
 * scope, so the object is wired before it wakes up.
 */
#include "engine/scene/Prefab.h"

#include <stdexcept>

#include "engine/core/Lifecycle.h"

namespace tessel {

Object& Instantiate(const Prefab& prefab, Transform* parent) {
    if (!prefab) {
        throw std::invalid_argument("Instantiate: the prefab '" + prefab.name + "' has no builder");
    }
    Lifecycle::ConstructionScope scope;
    Object& root = prefab.kind == TransformKind::Rect ? Object::CreateUI(prefab.name, parent)
                                                      : Object::Create(prefab.name, parent);
    prefab.build(root);
    return root;
}

}  // namespace tessel
