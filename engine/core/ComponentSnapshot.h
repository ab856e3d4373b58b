#pragma once

#include <cstddef>
#include <vector>

namespace tessel {

class Component;
class Object;

// Which components a snapshot takes.
enum class SnapshotScope {
    All,
    // Only those the frame may still call: not started yet, or with an Update or LateUpdate of their own.
    FrameCalls,
};

// The components of every active object of the loaded scenes, in hierarchy order, taken before the
// engine calls out to them. Plain pointers, so a frame takes no count per component: a component
// freed while the snapshot is held (a callback may destroy anything) reads as nullptr afterwards.
// Transforms are left out: they have no callbacks, and every object has one.
class ComponentSnapshot {
public:
    ComponentSnapshot() = default;
    ~ComponentSnapshot() { Release(); }
    ComponentSnapshot(const ComponentSnapshot&) = delete;
    ComponentSnapshot& operator=(const ComponentSnapshot&) = delete;

    // Takes the components now (releasing what was held).
    void Take(SnapshotScope scope);
    // Lets go of the components; the memory is kept for the next Take.
    void Release();

    std::size_t size() const { return entries_.size(); }
    // The component at index i, or nullptr when it was freed since Take.
    Component* at(std::size_t i) const { return freedCount_ == freedMark_ ? entries_[i] : Checked(i); }

    // Called as a component is freed.
    static void NoteFreed(const Component& component);

private:
    static bool Wanted(const Component& component, SnapshotScope scope);
    Component* Checked(std::size_t i) const;
    void Collect(const Object& object, SnapshotScope scope);

    std::vector<Component*> entries_;
    bool held_ = false;
    std::size_t freedMark_ = 0;  // where this snapshot's part of the freed list starts

    static std::size_t freedCount_;  // the length of the freed list
};

}  // namespace tessel
