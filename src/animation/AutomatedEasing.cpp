/*
 * Starts an easing on whatever component Target refers to and carries the chain on when that
 * easing reports its end. Play picks the matching Extensions::Easing overload and hands it a
 * callback; the callback leads to RunChain, which plays the next easings and then activates the
 * Activable. Because each link starts from the previous one's callback, a list that leads back to
 * an earlier easing makes a loop.
 */
#include "animation/AutomatedEasing.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "animation/Extensions.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/render/Light.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Easing {

namespace {

// The demangled name is allocated with malloc, hence std::free as the deleter. If demangling
// fails, the raw type name is returned instead.
std::string FullTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

}  // namespace

void AutomatedEasing::Play() {
    // Without a live target no easing starts, so no callback comes and the chain stops here.
    tessel::Component* target = Target.get();
    if (target == nullptr) {
        return;
    }
    // The chain must go on even when this component is gone by the time the easing ends, so the
    // callback keeps what it needs to carry on without it.
    EasingCallBack done = [self = tessel::Ref<AutomatedEasing>(this), nexts = Nexts,
                           then = AdditionnalCallBack](const std::any& data) {
        // While the component lives, its present Nexts and AdditionnalCallBack are used, including
        // edits made during the easing. Once it is gone, the copies taken when Play was called
        // stand in.
        if (AutomatedEasing* alive = self.get()) {
            alive->CallBack(data);
        } else {
            RunChain(nexts, then);
        }
    };
    // Dereferencing gives the object's dynamic type, and the comparisons below are exact: a class
    // derived from Light or Image matches no branch and ends in the error. RectTransform is
    // therefore listed beside Transform.
    const std::type_info& type = typeid(*target);
    if (type == typeid(tessel::Transform) || type == typeid(tessel::RectTransform)) {
        Extensions::Easing(*static_cast<tessel::Transform*>(target), PlacementProperty, Curve, Vector3, Time,
                           Delay, std::move(done), {});
    } else if (type == typeid(tessel::Light)) {
        auto& light = *static_cast<tessel::Light*>(target);
        // A light's colour takes its target from the Vector3 field, while its other properties
        // take theirs from Float.
        if (LightProperty == Easing::LightProperty::Color) {
            Extensions::Easing(light, Easing::LightProperty::Color, Curve, Vector3, Time, Delay,
                               std::move(done), {});
        } else {
            Extensions::Easing(light, LightProperty, Curve, Float, Time, Delay, std::move(done), {});
        }
    } else if (type == typeid(tessel::AudioSource)) {
        Extensions::Easing(*static_cast<tessel::AudioSource*>(target), AudioProperty, Curve, Float, Time,
                           Delay, std::move(done), {});
    } else if (type == typeid(tessel::Text)) {
        Extensions::Easing(*static_cast<tessel::Text*>(target), Curve, Color, Time, Delay, std::move(done),
                           {});
    } else if (type == typeid(tessel::Image)) {
        Extensions::Easing(*static_cast<tessel::Image*>(target), Curve, Color, Time, Delay, std::move(done),
                           {});
    } else if (type == typeid(tessel::CanvasGroup)) {
        Extensions::Easing(*static_cast<tessel::CanvasGroup*>(target), Curve, Float, Time, Delay,
                           std::move(done), {});
    } else {
        tessel::Debug::LogError("Can't use AutomatedEasing with " + FullTypeName(type));
    }
}

void AutomatedEasing::CallBack(const std::any& data) {
    (void)data;
    RunChain(Nexts, AdditionnalCallBack);
}

void AutomatedEasing::RunChain(const std::vector<tessel::Ref<AutomatedEasing>>& nexts,
                               const tessel::Ref<Activable>& then) {
    // Copied: a replay may edit the list it came from.
    const std::vector<tessel::Ref<AutomatedEasing>> toPlay = nexts;
    // This reference is copied too, since the original may belong to a component that a replayed
    // easing changes or destroys.
    const tessel::Ref<Activable> activable = then;
    for (const auto& next : toPlay) {
        // Tested just before use, as an easing played earlier in this loop may have removed a
        // later one.
        if (AutomatedEasing* n = next.get()) {
            n->Play();
        }
    }
    if (Activable* a = activable.get()) {
        a->Activate();
    }
}

void AutomatedEasing::OnEnable() {
    if (PlayOnEnable) {
        Play();
    }
}

}  // namespace Easing
