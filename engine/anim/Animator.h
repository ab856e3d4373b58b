#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimatedProperty.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorStateInfo.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace tessel {

// Which clock drives an animator.
enum class AnimatorUpdateMode { Normal, UnscaledTime };

// Plays the named states of its controller on its object and the object's descendants.
// The animator binds when it is first enabled with a controller (or first used after the controller
// changes): it finds every object the controller's clips name and records the current value of each
// property they drive; those are the defaults Rebind goes back to. It then enters the default state.
// Every frame it advances the state time by the frame's time × speed × the state's speed and writes
// the clip's values at that time. A state that does not loop stops at its end, writes its last
// values once more and leaves the properties alone from then on.
class Animator : public Behaviour {
public:
    std::shared_ptr<AnimatorController> runtimeAnimatorController;
    float speed = 1.0f;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

    // Starts the state from its beginning, with no blending, and writes its first values at once;
    // the frame it is called on does not advance it. An unknown state logs a warning and changes
    // nothing.
    void Play(const std::string& stateName);
    // Writes back every recorded default value, finds the animated objects again and enters the
    // default state from its beginning.
    void Rebind();
    // Stops advancing and writing; the current state and the values stay as they are.
    void StopPlayback();
    // Writes the state's values at the given state time (wrapped for a looping state, clamped to the
    // length otherwise) without changing the current state.
    void Sample(const std::string& stateName, float time);

    const std::string& GetCurrentStateName() const { return currentState_; }
    bool HasState(const std::string& stateName) const;
    // A state is running: not stopped, and either looping or short of its end.
    bool IsPlaying() const { return playing_; }
    // Seconds since the current state started, scaled by the speeds.
    float stateTime() const { return time_; }
    float normalizedTime() const;
    // The length of the named state in seconds at speed 1; 0 for an unknown state.
    float GetStateLength(const std::string& stateName) const;
    AnimatorStateInfo GetCurrentAnimatorStateInfo() const;

    void OnEnable() override;
    void Update() override;

private:
    struct Binding {
        std::string path;
        AnimatedProperty property = AnimatedProperty::LocalScale;
        int channel = 0;
        Ref<Object> object;
        Ref<Component> component;  // the group, image, text or rect the property lives on
        float defaultValue = 0.0f;
    };

    const AnimatorState* FindState(const std::string& stateName) const;
    void EnsureBound();
    void BuildBindings();
    int BindingIndex(const std::string& path, AnimatedProperty property, int channel);
    Binding Resolve(const std::string& path, AnimatedProperty property, int channel);
    void RestoreDefaults();
    void EnterDefaultState();
    void Apply(const AnimatorState& state, float time);
    float ClipTime(const AnimatorState& state, float time) const;
    static bool Read(const Binding& binding, float& value);
    static void Write(const Binding& binding, float value);

    std::vector<Binding> bindings_;
    std::shared_ptr<AnimatorController> boundController_;
    bool bound_ = false;
    std::string currentState_;
    float time_ = 0.0f;
    bool playing_ = false;
    int playFrame_ = -1;
};

}  // namespace tessel
