#pragma once

#include <cstddef>
#include <vector>

namespace tessel {

class Component;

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
    void Take();
    // Lets go of the components; the memory is kept for the next Take.
    void Release();

    std::size_t size() const { return entries_.size(); }
    // The component at index i, or nullptr when it was freed since Take.
    Component* at(std::size_t i) const;

    // Called as a component is freed.
    static void NoteFreed(const Component& component);

private:
    std::vector<Component*> entries_;
    bool held_ = false;
    std::size_t freedMark_ = 0;  // where this snapshot's part of the freed list starts
};

}  // namespace tessel
