#pragma once

#include <functional>
#include <string>

#include "engine/core/Object.h"

namespace tessel {

class Transform;

enum class TransformKind { Plain, Rect };

// An object template: a builder that adds components and children to a fresh root object.
// Awake and OnEnable run after the builder has wired everything.
struct Prefab {
    std::string name;
    TransformKind kind = TransformKind::Rect;
    std::function<void(Object&)> build;

    explicit operator bool() const { return static_cast<bool>(build); }
};

// A new object from the template, under parent (nullptr: the root of the active scene).
Object& Instantiate(const Prefab& prefab, Transform* parent = nullptr);

}  // namespace tessel
