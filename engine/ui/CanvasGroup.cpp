/*
 * Answers an object's effective opacity, pointer blocking and usability by walking up its parents
 * on each call. Nothing is cached here, so a changed group counts from the next query.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/Object.h"

namespace tessel {

namespace {

// Calls visit for every enabled group from the object upward, until one ignores the groups above it.
template <typename F>
void ForEachGroup(const Object& object, F&& visit) {
    for (const Object* o = &object; o != nullptr; o = o->parentObject()) {
        bool stop = false;
        for (CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) {
                continue;
            }
            visit(*g);
            stop = stop || g->ignoreParentGroups;
        }
        // Checked only after the whole object is visited, so a group that ignores its parents does
        // not hide other groups on the same object.
        if (stop) {
            return;
        }
    }
}

}  // namespace

float CanvasGroup::EffectiveAlpha(const Object& object) {
    // Starts at the neutral value, kept when no group applies; groups of 0.5 and 0.4 give 0.2.
    float alpha = 1.0f;
    ForEachGroup(object, [&](const CanvasGroup& g) { alpha *= g.alpha; });
    return alpha;
}

bool CanvasGroup::BlocksRaycasts(const Object& object) {
    bool blocks = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { blocks = blocks && g.blocksRaycasts; });
    return blocks;
}

bool CanvasGroup::IsInteractable(const Object& object) {
    bool interactable = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { interactable = interactable && g.interactable; });
    return interactable;
}

}  // namespace tessel
