#include "engine/core/Component.h"

#include "engine/core/Transform.h"

namespace tessel {

Transform& Component::transform() const {
    return object_->transform();
}

bool Component::isActiveAndEnabled() const {
    return IsAlive() && enabled() && object_->activeInHierarchy();
}

}  // namespace tessel
