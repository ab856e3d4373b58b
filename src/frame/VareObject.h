#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/anim/Animator.h"
#include "engine/core/Rect.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frame/VareBehavior.h"

namespace tessel {
class RawImage;
class Animation;
class Mask;
class ParticleSystem;
}  // namespace tessel

class ScrollTable;
class SpritesCollection;

// Attached to interface objects: cached access to the parts that animations and windows touch most,
// and a map of its descendants as VareObjects. An accessor asks the object again while its answer
// is empty or destroyed, and never adds a component.
class VareObject : public VareBehavior {
public:
    // Every descendant of a node by name as a VareObject (one is added to each descendant that has
    // none); the same last-wins order as VareBehavior::Children.
    class VareChildren : public std::unordered_map<std::string, tessel::Ref<VareObject>> {
    public:
        tessel::Ref<tessel::Transform> transform;

        explicit VareChildren(tessel::Transform& transform);
        // Adds what was added below the node since; entries are replaced, never removed.
        void Update();
        void ExtractChildren(tessel::Transform& transform);
    };

    tessel::RectTransform* rectTransform();
    // The rectangle of rectTransform in its own space; empty without one.
    tessel::Rect rect();
    tessel::CanvasGroup* canvasGroup() { return Cached(_canvasGroup); }
    tessel::Image* image() { return Cached(_image); }
    tessel::Text* textMesh() { return Cached(_textMesh); }
    tessel::Animator* animator() { return Cached(_animator); }
    tessel::Button* button() { return Cached(_button); }
    // ScrollTable and SpritesCollection belong to the interface layer above this one: these two are
    // resolved where they are called, with the class at hand.
    template <typename Table = ScrollTable>
    Table* scrollTable() {
        return Cached<Table>(_scrollTable);
    }
    template <typename Collection = SpritesCollection>
    Collection* spritesCollection() {
        return Cached<Collection>(_spritesCollection);
    }

    // Parts the engine does not have (raw-texture images, clip players without a state machine,
    // masks, particles): always empty until it does.
    tessel::RawImage* rawImage() { return nullptr; }
    tessel::Animation* animation() { return nullptr; }
    tessel::Mask* mask() { return nullptr; }
    tessel::ParticleSystem* particleSystem() { return nullptr; }

    // The descendant map of VareObjects, built on first use (it hides VareBehavior::children).
    VareChildren& children();

private:
    template <typename T>
    T* Cached(tessel::Ref<T>& cache) {
        if (T* alive = cache.get()) {
            return alive;
        }
        cache = GetComponent<T>();
        return cache.get();
    }

    std::unique_ptr<VareChildren> _children;
    tessel::Ref<tessel::RectTransform> _rectTransform;
    tessel::Ref<tessel::CanvasGroup> _canvasGroup;
    tessel::Ref<tessel::Image> _image;
    tessel::Ref<tessel::Text> _textMesh;
    tessel::Ref<tessel::Animator> _animator;
    tessel::Ref<tessel::Button> _button;
    tessel::Ref<ScrollTable> _scrollTable;
    tessel::Ref<SpritesCollection> _spritesCollection;
};
