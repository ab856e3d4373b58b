/*
 * Arranges children only when a snapshot of what the layout depends on differs from the one taken
 * after the last layout. Groups are in a shared registry while enabled; UpdateAll goes through it,
 * and LateUpdate checks its own group. Both end in LayoutIfChanged, so a repeated check without a
 * change arranges nothing. Derived groups supply the placement in Arrange and add their own
 * settings to the snapshot.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/LiveRegistry.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"

namespace tessel {

namespace {

LiveRegistry<LayoutGroup>& Registry() {
    static LiveRegistry<LayoutGroup> groups;
    return groups;
}

int Depth(const Object& o) {
    int depth = 0;
    for (const Object* p = o.parentObject(); p != nullptr; p = p->parentObject()) {
        ++depth;
    }
    return depth;
}

}  // namespace

// This check is what makes the unchecked cast in rectTransform() valid.
void LayoutGroup::Awake() {
    if (dynamic_cast<RectTransform*>(&transform()) == nullptr) {
        throw std::logic_error("A layout group needs an interface object (Object::CreateUI)");
    }
}

void LayoutGroup::OnEnable() {
    Registry().Add(*this);
    // The first check after enabling then lays out even if the old snapshot still matches.
    laidOut_ = false;
}

void LayoutGroup::OnDisable() {
    Registry().Remove(*this);
}

void LayoutGroup::LateUpdate() {
    LayoutIfChanged();
}

RectTransform& LayoutGroup::rectTransform() const {
    return static_cast<RectTransform&>(transform());
}

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    for (const auto& child : gameObject().children()) {
        if (!child->IsAlive() || !child->activeSelf() || child->destroyPending()) {
            continue;
        }
        if (auto* rt = child->transform().AsRectTransform()) {
            out.push_back(rt);
        }
    }
    return out;
}

// Values are compared by place: seven of the group's own, then the derived settings, then six for
// each child. The child pointers serve only for comparison, and their order makes a reordering
// count as a change.
LayoutGroup::Signature LayoutGroup::Current() const {
    Signature s;
    Vector2 size = rectTransform().size();
    s.values = {size.x,
                size.y,
                padding.left,
                padding.right,
                padding.top,
                padding.bottom,
                static_cast<float>(childAlignment)};
    AppendSettings(s.values);
    for (RectTransform* child : LayoutChildren()) {
        s.children.push_back(child);
        Vector2 childSize = child->size();
        Vector3 scale = child->localScale();
        s.values.insert(s.values.end(),
                        {childSize.x, childSize.y, scale.x, scale.y, child->pivot().x, child->pivot().y});
    }
    return s;
}

void LayoutGroup::LayoutNow() {
    Arrange(LayoutChildren());
    // Taken after Arrange, which may resize children; an earlier snapshot would differ at the next
    // check and cause a needless second layout.
    last_ = Current();
    laidOut_ = true;
}

void LayoutGroup::LayoutIfChanged() {
    if (!laidOut_ || Current() != last_) {
        LayoutNow();
    }
}

void LayoutGroup::UpdateAll() {
    std::vector<LayoutGroup*> groups = Registry().Live();
    // An outer layout may resize an inner group, which then sees its new size later in this same
    // pass.
    std::stable_sort(groups.begin(), groups.end(), [](const LayoutGroup* a, const LayoutGroup* b) {
        return Depth(a->gameObject()) < Depth(b->gameObject());
    });
    // Held as Refs and checked again in the loop, because one group's layout may destroy or
    // disable a group further on.
    std::vector<Ref<LayoutGroup>> refs(groups.begin(), groups.end());
    for (auto& ref : refs) {
        if (LayoutGroup* g = ref.get(); g != nullptr && g->isActiveAndEnabled()) {
            g->LayoutIfChanged();
        }
    }
}

}  // namespace tessel
