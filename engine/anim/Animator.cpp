/*
 * Turns the tracks of a controller's states into a list of bindings, one for each path, property
 * and channel, and drives the bound objects through them. Play, Sample and Update first call
 * EnsureBound, which builds the list again when the controller pointer has changed. Update
 * advances the state time, ClipTime folds it into the clip's range, and Apply evaluates the curves
 * and hands the values to Write. Bindings also hold the defaults read when they were resolved,
 * which Apply and Rebind write back.
 */
#include "engine/anim/Animator.h"

#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/FrameActivity.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace tessel {

namespace {

// Returns a reference so that one helper serves both reading and assigning. Here and in the
// overloads below, a channel number without a case of its own selects the last component.
float& Channel(Vector3& v, int channel) {
    return channel == 0 ? v.x : channel == 1 ? v.y : v.z;
}

float& Channel(Vector2& v, int channel) {
    return channel == 0 ? v.x : v.y;
}

float& Channel(Color& c, int channel) {
    return channel == 0 ? c.r : channel == 1 ? c.g : channel == 2 ? c.b : c.a;
}

}  // namespace

const AnimatorState* Animator::FindState(const std::string& stateName) const {
    return runtimeAnimatorController ? runtimeAnimatorController->FindState(stateName) : nullptr;
}

bool Animator::HasState(const std::string& stateName) const {
    return FindState(stateName) != nullptr;
}

float Animator::GetStateLength(const std::string& stateName) const {
    const AnimatorState* s = FindState(stateName);
    return s != nullptr ? s->length() : 0.0f;
}

// Uses the state time before wrapping, so 5 seconds into a 2-second loop gives 2.5. A state of no
// length counts as finished at 1, while being in no state gives 0.
float Animator::normalizedTime() const {
    const AnimatorState* s = FindState(currentState_);
    if (s == nullptr) {
        return 0.0f;
    }
    float length = s->length();
    return length > 0.0f ? time_ / length : 1.0f;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo() const {
    AnimatorStateInfo info;
    if (const AnimatorState* s = FindState(currentState_)) {
        info.name = s->name;
        info.length = s->length();
        info.normalizedTime = normalizedTime();
        info.speed = s->speed;
        info.wrap = s->wrap;
    }
    return info;
}

void Animator::OnEnable() {
    if (runtimeAnimatorController) {
        EnsureBound();
    }
}

// Controllers are compared by pointer, so a track added later to the same controller causes no
// rebuild here; Apply binds it when it first meets it. A null controller also counts as bound,
// with an empty list and no state.
void Animator::EnsureBound() {
    if (bound_ && boundController_ == runtimeAnimatorController) {
        return;
    }
    bindings_.clear();
    BuildBindings();
    boundController_ = runtimeAnimatorController;
    bound_ = true;
    EnterDefaultState();
}

// When the object or component is not found, the binding comes back with both references unset. It
// still goes into the list, where Read and Write skip it, so the lookup is not repeated until the
// list is rebuilt.
Animator::Binding Animator::Resolve(const std::string& path, AnimatedProperty property, int channel) {
    Binding b;
    b.path = path;
    b.property = property;
    b.channel = channel;
    Object* target = &gameObject();
    if (!path.empty()) {
        Transform* t = transform().Find(path);
        target = t != nullptr ? &t->gameObject() : nullptr;
    }
    if (target == nullptr) {
        return b;
    }
    // Starting from the transform lets the properties without a case below, such as scale or the
    // active flag, pass the null check.
    Component* component = &target->transform();
    switch (property) {
        case AnimatedProperty::AnchoredPosition:
        case AnimatedProperty::SizeDelta:
            // The cast gives null for a plain Transform, which leaves the binding unresolved. Read
            // and Write depend on this check when they static_cast the component.
            component = dynamic_cast<RectTransform*>(&target->transform());
            break;
        case AnimatedProperty::CanvasGroupAlpha:
            component = target->GetComponent<CanvasGroup>();
            break;
        case AnimatedProperty::ImageColor:
            component = target->GetComponent<Image>();
            break;
        case AnimatedProperty::TextColor:
            component = target->GetComponent<Text>();
            break;
        default:
            break;
    }
    if (component == nullptr) {
        return b;
    }
    b.object = target;
    b.component = component;
    Read(b, b.defaultValue);
    return b;
}

void Animator::BuildBindings() {
    if (!runtimeAnimatorController) {
        return;
    }
    for (const AnimatorState& state : runtimeAnimatorController->states) {
        if (!state.clip) {
            continue;
        }
        for (const AnimationTrack& track : state.clip->tracks) {
            BindingIndex(track.path, track.property, track.channel);
        }
    }
}

// States that drive the same channel share one binding and so one default. The result is an index
// because adding a binding can move the others in memory.
int Animator::BindingIndex(const std::string& path, AnimatedProperty property, int channel) {
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
        const Binding& b = bindings_[i];
        if (b.property == property && b.channel == channel && b.path == path) {
            return static_cast<int>(i);
        }
    }
    bindings_.push_back(Resolve(path, property, channel));
    return static_cast<int>(bindings_.size()) - 1;
}

void Animator::RestoreDefaults() {
    for (const Binding& b : bindings_) {
        Write(b, b.defaultValue);
    }
}

// Only sets the state up; its first values are written by the next Update. With playFrame_ at -1
// that Update also advances the time, unlike one in the same frame as Play. If the default state
// does not exist, the animator is left in no state and not playing.
void Animator::EnterDefaultState() {
    currentState_.clear();
    time_ = 0.0f;
    playing_ = false;
    playFrame_ = -1;
    if (runtimeAnimatorController && FindState(runtimeAnimatorController->defaultState) != nullptr) {
        currentState_ = runtimeAnimatorController->defaultState;
        playing_ = true;
    }
}

void Animator::Rebind() {
    if (!bound_ || boundController_ != runtimeAnimatorController) {
        EnsureBound();
        return;
    }
    // Has to come before the list is moved away, because it writes through bindings_.
    RestoreDefaults();
    // Objects may have appeared or gone since the first binding; what was recorded stays the default.
    std::vector<Binding> previous = std::move(bindings_);
    // A moved-from vector is valid but its contents are unspecified, so clearing it makes sure the
    // rebuild starts from nothing.
    bindings_.clear();
    BuildBindings();
    for (Binding& b : bindings_) {
        for (const Binding& old : previous) {
            // The old default is carried over only if the same path, property and channel still
            // lead to the same object. A different object now found under that path keeps the
            // value just read from it.
            if (old.path == b.path && old.property == b.property && old.channel == b.channel && old.object &&
                old.object == b.object) {
                b.defaultValue = old.defaultValue;
            }
        }
    }
    EnterDefaultState();
}

void Animator::Play(const std::string& stateName) {
    EnsureBound();
    const AnimatorState* state = FindState(stateName);
    if (state == nullptr) {
        Debug::LogWarning(Debug::Concat("Animator on '", name(), "': no state named '", stateName, "'",
                                        runtimeAnimatorController ? "" : " (no controller)"));
        return;
    }
    currentState_ = stateName;
    time_ = 0.0f;
    playing_ = true;
    // Marks the frame so that an Update later in it writes time 0 again instead of adding the
    // frame's delta.
    playFrame_ = Time::frameCount();
    Apply(*state, 0.0f);
    FrameActivity::KeepAwake();
}

void Animator::StopPlayback() {
    playing_ = false;
}

// Leaves the state time and the playing flag alone, so if a state is playing, the next Update
// writes its own values over the sampled ones wherever both touch the same binding.
void Animator::Sample(const std::string& stateName, float time) {
    EnsureBound();
    const AnimatorState* state = FindState(stateName);
    if (state == nullptr) {
        Debug::LogWarning(Debug::Concat("Animator on '", name(), "': no state named '", stateName, "'"));
        return;
    }
    Apply(*state, ClipTime(*state, time));
}

// For a looping state of length 2, time 5 gives 1 and time -0.5 gives 1.5, since fmod keeps the
// sign of its input. Time 2 gives 0, so the exact end of a loop shows its first values. Returning
// early for a zero length also avoids an fmod by zero, which is NaN.
float Animator::ClipTime(const AnimatorState& state, float time) const {
    float length = state.length();
    if (length <= 0.0f) {
        return 0.0f;
    }
    if (state.wrap == AnimationWrapMode::Loop) {
        float t = std::fmod(time, length);
        return t < 0.0f ? t + length : t;
    }
    return std::fmin(std::fmax(time, 0.0f), length);
}

void Animator::Update() {
    EnsureBound();
    if (!playing_) {
        return;
    }
    // The name is looked up again on each update because the controller's list of states can
    // change during playback; if the state is gone, playback ends.
    const AnimatorState* state = FindState(currentState_);
    if (state == nullptr) {
        playing_ = false;
        return;
    }
    if (Time::frameCount() != playFrame_) {
        float delta =
            updateMode == AnimatorUpdateMode::Normal ? Time::deltaTime() : Time::unscaledDeltaTime();
        time_ += delta * speed * state->speed;
        // Capping before Apply makes the last write land exactly on the end: at length 1, time
        // 0.98 plus a step of 0.05 becomes 1, not 1.03. The check after Apply then ends playback,
        // so a state of no length is applied once and stops.
        if (state->wrap == AnimationWrapMode::Once) {
            time_ = std::fmin(time_, state->length());
        }
    }
    Apply(*state, ClipTime(*state, time_));
    if (state->wrap == AnimationWrapMode::Once && time_ >= state->length()) {
        playing_ = false;
    }
    if (playing_) {
        FrameActivity::KeepAwake();
    }
}

void Animator::Apply(const AnimatorState& state, float time) {
    // Leaving here skips the defaults too, so writeDefaults has no effect on a state without a
    // clip.
    if (!state.clip) {
        return;
    }
    std::vector<bool> driven(bindings_.size(), false);
    for (const AnimationTrack& track : state.clip->tracks) {
        auto index = static_cast<std::size_t>(BindingIndex(track.path, track.property, track.channel));
        // BindingIndex may have just appended a binding for a track that was not in the list, so
        // the flags grow with it. The new binding read its default before the write below changes
        // the property.
        driven.resize(bindings_.size(), false);
        Write(bindings_[index], track.curve.Evaluate(time));
        driven[index] = true;
    }
    // If one state drives only alpha and another only the x scale, playing the first puts the x
    // scale back to its default on every Apply.
    if (state.writeDefaults) {
        for (std::size_t i = 0; i < bindings_.size(); ++i) {
            if (!driven[i]) {
                Write(bindings_[i], bindings_[i].defaultValue);
            }
        }
    }
}

// Returns false and leaves value untouched when the object or component is missing, so an
// unresolved binding keeps its initial default of 0.
bool Animator::Read(const Binding& b, float& value) {
    Object* object = b.object.get();
    Component* component = b.component.get();
    if (object == nullptr || component == nullptr) {
        return false;
    }
    Transform& t = object->transform();
    switch (b.property) {
        case AnimatedProperty::LocalScale: {
            Vector3 v = t.localScale();
            value = Channel(v, b.channel);
            break;
        }
        case AnimatedProperty::LocalPosition: {
            Vector3 v = t.localPosition();
            value = Channel(v, b.channel);
            break;
        }
        case AnimatedProperty::LocalEulerAngles: {
            Vector3 v = t.localEulerAngles();
            value = Channel(v, b.channel);
            break;
        }
        case AnimatedProperty::AnchoredPosition: {
            Vector2 v = static_cast<RectTransform*>(component)->anchoredPosition();
            value = Channel(v, b.channel);
            break;
        }
        case AnimatedProperty::SizeDelta: {
            Vector2 v = static_cast<RectTransform*>(component)->sizeDelta();
            value = Channel(v, b.channel);
            break;
        }
        case AnimatedProperty::CanvasGroupAlpha:
            value = static_cast<CanvasGroup*>(component)->alpha;
            break;
        case AnimatedProperty::ImageColor:
            value = Channel(static_cast<Image*>(component)->color, b.channel);
            break;
        case AnimatedProperty::TextColor:
            value = Channel(static_cast<Text*>(component)->color, b.channel);
            break;
        case AnimatedProperty::Active:
            value = object->activeSelf() ? 1.0f : 0.0f;
            break;
    }
    return true;
}

// A vector property is read whole, changed in one channel and set again, so channels without a
// track keep their current values.
void Animator::Write(const Binding& b, float value) {
    Object* object = b.object.get();
    Component* component = b.component.get();
    if (object == nullptr || component == nullptr) {
        return;
    }
    Transform& t = object->transform();
    switch (b.property) {
        case AnimatedProperty::LocalScale: {
            Vector3 v = t.localScale();
            Channel(v, b.channel) = value;
            t.SetLocalScale(v);
            break;
        }
        case AnimatedProperty::LocalPosition: {
            Vector3 v = t.localPosition();
            Channel(v, b.channel) = value;
            t.SetLocalPosition(v);
            break;
        }
        case AnimatedProperty::LocalEulerAngles: {
            Vector3 v = t.localEulerAngles();
            Channel(v, b.channel) = value;
            t.SetLocalEulerAngles(v);
            break;
        }
        case AnimatedProperty::AnchoredPosition: {
            auto* rt = static_cast<RectTransform*>(component);
            Vector2 v = rt->anchoredPosition();
            Channel(v, b.channel) = value;
            rt->SetAnchoredPosition(v);
            break;
        }
        case AnimatedProperty::SizeDelta: {
            auto* rt = static_cast<RectTransform*>(component);
            Vector2 v = rt->sizeDelta();
            Channel(v, b.channel) = value;
            rt->SetSizeDelta(v);
            break;
        }
        case AnimatedProperty::CanvasGroupAlpha:
            static_cast<CanvasGroup*>(component)->alpha = value;
            break;
        case AnimatedProperty::ImageColor:
            Channel(static_cast<Image*>(component)->color, b.channel) = value;
            break;
        case AnimatedProperty::TextColor:
            Channel(static_cast<Text*>(component)->color, b.channel) = value;
            break;
        case AnimatedProperty::Active: {
            // Curves carry the flag as a float, with 0.5 and above meaning on. Update writes it
            // every frame while playing, so SetActive is called only when the state really
            // changes.
            bool on = value >= 0.5f;
            if (object->activeSelf() != on) {
                object->SetActive(on);
            }
            break;
        }
    }
}

}  // namespace tessel
