/*
 * Walks the loaded scenes into a flat list of raw component pointers and detects the ones freed
 * later. Held snapshots share one list of freed addresses; each notes its length at Take and
 * searches only what was added after. NoteFreed must therefore run for every component freed, or a
 * snapshot would hand out a dangling pointer.
 */
#include "engine/core/ComponentSnapshot.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectHome.h"
#include "engine/core/Transform.h"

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

}  // namespace

std::size_t ComponentSnapshot::freedCount_ = 0;

// For FrameCalls, a started component drops out only when both flags are set: with noUpdate_ alone
// it is still taken for its LateUpdate.
bool ComponentSnapshot::Wanted(const Component& c, SnapshotScope scope) {
    return scope == SnapshotScope::All ||
           (!c.awakeFailed_ && (!c.started_ || !c.noUpdate_ || !c.noLateUpdate_));
}

void ComponentSnapshot::Collect(const Object& o, SnapshotScope scope) {
    if (!o.IsAlive() || !o.activeSelf()) {
        return;
    }
    const Component* transform = &o.transform();
    for (const auto& c : o.components()) {
        if (c.get() != transform && Wanted(*c, scope)) {
            entries_.push_back(c.get());
        }
    }
    for (const auto& child : o.children()) {
        Collect(*child, scope);
    }
}

void ComponentSnapshot::Take(SnapshotScope scope) {
    Release();
    held_ = true;
    ++HeldCount();
    freedMark_ = freedCount_;
    for (ObjectHome* home : ObjectHomes::Installed().loaded()) {
        for (const auto& root : home->roots) {
            Collect(*root, scope);
        }
    }
}

void ComponentSnapshot::Release() {
    entries_.clear();
    if (!held_) {
        return;
    }
    held_ = false;
    // Other held snapshots still index into the list by their marks, so it can't be emptied before
    // the last release.
    if (--HeldCount() == 0) {
        Freed().clear();
        freedCount_ = 0;
    }
}

Component* ComponentSnapshot::Checked(std::size_t i) const {
    Component* c = entries_[i];
    const auto& freed = Freed();
    // If a component is freed between two Takes, the marks are 0 and 1: the second snapshot skips
    // that entry, since the address may now be a component it holds.
    const auto mine = freed.begin() + static_cast<std::ptrdiff_t>(freedMark_);
    return std::find(mine, freed.end(), c) != freed.end() ? nullptr : c;
}

void ComponentSnapshot::NoteFreed(const Component& component) {
    if (HeldCount() > 0) {
        Freed().push_back(&component);
        freedCount_ = Freed().size();
    }
}

}  // namespace tessel
