/*
 * Ties a component to its object and reports its destruction to the hierarchy and snapshot
 * bookkeeping.
 */
#include "engine/core/Component.h"

#include "engine/core/ComponentSnapshot.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Transform.h"

namespace tessel {

Component::~Component() {
    Lifecycle::HierarchyChanged();
    ComponentSnapshot::NoteFreed(*this);
}

Transform& Component::transform() const {
    return object_->transform();
}

bool Component::isActiveAndEnabled() const {
    // IsAlive comes first, so object_ is followed only for a live component.
    return IsAlive() && enabled() && object_->activeInHierarchy();
}

}  // namespace tessel
