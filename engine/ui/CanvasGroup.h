#pragma once

#include "engine/core/Behaviour.h"

namespace tessel {

class Object;

// Settings shared by an object and everything below it: an opacity multiplied into every graphic,
// whether pointer hits stop at the subtree's graphics, and whether its controls can be used.
// Nested groups combine (opacities multiply) up to a group that ignores the groups above it.
// A disabled group has no effect.
class CanvasGroup : public Behaviour {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;  // false lets the pointer through to whatever lies below
    bool ignoreParentGroups = false;

    // The product of the opacities of the groups on the object and above it.
    static float EffectiveAlpha(const Object& object);
    // False when a group on the object or above it lets pointer hits through.
    static bool BlocksRaycasts(const Object& object);
    // False when a group on the object or above it is not interactable.
    static bool IsInteractable(const Object& object);
};

}  // namespace tessel
