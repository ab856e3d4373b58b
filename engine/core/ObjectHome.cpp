/*
 * Keeps one process-wide set of answers, which Install replaces whole and Installed hands out by
 * reference.
 */
#include "engine/core/ObjectHome.h"

#include <stdexcept>
#include <utility>

namespace tessel {

namespace {

ObjectHomes& Homes() {
    static ObjectHomes homes;
    return homes;
}

}  // namespace

void ObjectHomes::Install(ObjectHomes homes) {
    Homes() = std::move(homes);
}

const ObjectHomes& ObjectHomes::Installed() {
    const ObjectHomes& homes = Homes();
    // A single empty function is enough to throw, so callers may invoke all four unchecked.
    if (!homes.forNewObjects || !homes.loaded || !homes.destroyObject || !homes.destroyComponent) {
        throw std::logic_error("Objects need scenes: no scene manager has started");
    }
    return homes;
}

}  // namespace tessel
