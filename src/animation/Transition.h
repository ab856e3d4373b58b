#pragma once

#include <functional>
#include <string>

#include "animation/TransitionEvent.h"
#include "animation/TransitionEventList.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

// Timed routines that animate one property of one object linearly over scaled game time. Each
// operation only builds its routine; run it with StartCoroutine on a host, which stops it when the
// host goes. A routine whose target is gone ends quietly, without a last write or announcement.
// A duration of 0 or less makes each move (each leg of the endless kinds) complete at its first
// step: the finite kinds write their end value and announce completion at once.
class Transition {
public:
    // Listener arguments for the record forms of Scale, Move, MoveLocal and MoveRect.
    struct Properties {
        tessel::Ref<tessel::Transform> placement;
        tessel::Ref<tessel::RectTransform> rectPlacement;
        float time = 0.0f;
        float delay = 0.0f;        // MoveLocal only
        float scaleFactor = 0.0f;  // Scale only
        tessel::Vector3 newPosition;
        TransitionEvent startListener;     // hears every start announcement
        TransitionEvent completeListener;  // hears this transition's completion only
        tessel::Ref<tessel::Object> _obj;
        std::string _transName;
        TransitionEvent _finalListener;
    };

    static TransitionEventList startEvent;
    static TransitionEventList completedEvent;
    // Game time between two steps of every routine.
    static float timeStep;

    // Feeds the listener the value moving from startValue to finishValue, with the elapsed time; the
    // last call carries finishValue exactly.
    static tessel::Routine Any(float startValue, float finishValue, float time,
                               std::function<void(float value, float elapsedTime)> listener);

    // Opacity to 1 (images keep their red, green and blue); announces "FadeIn".
    static tessel::Routine FadeIn(tessel::Ref<tessel::Image> image, float time);
    static tessel::Routine FadeIn(tessel::Ref<tessel::CanvasGroup> group, float time);
    // Opacity to 0; announces "FadeOut".
    static tessel::Routine FadeOut(tessel::Ref<tessel::Image> image, float time);
    static tessel::Routine FadeOut(tessel::Ref<tessel::CanvasGroup> group, float time);
    // Changes nothing: the image form waits one frame; the group form waits time seconds and logs
    // the requested and measured wait.
    static tessel::Routine Alpha(tessel::Ref<tessel::Image> image, float alphaTo, float time);
    static tessel::Routine Alpha(tessel::Ref<tessel::CanvasGroup> group, float alphaTo, float time);

    // Local scale to the absolute uniform scaleFactor, starting from the x scale on all axes.
    static tessel::Routine Scale(tessel::Ref<tessel::Transform> placement, float scaleFactor, float time);
    static tessel::Routine Scale(Properties properties);
    // World position to newPos.
    static tessel::Routine Move(tessel::Ref<tessel::Transform> placement, tessel::Vector3 newPos, float time);
    static tessel::Routine Move(Properties properties);
    // Local position to newPos; announces its start and completion.
    static tessel::Routine MoveLocal(tessel::Ref<tessel::Transform> placement, tessel::Vector3 newPos,
                                     float time);
    // Waits delay seconds, moves, then ends one frame later.
    static tessel::Routine MoveLocal(tessel::Ref<tessel::Transform> placement, tessel::Vector3 newPos,
                                     float time, float delay);
    static tessel::Routine MoveLocal(Properties properties);
    // Anchored position to newPos.
    static tessel::Routine MoveRect(tessel::Ref<tessel::RectTransform> placement, tessel::Vector2 newPos,
                                    float time);
    static tessel::Routine MoveRect(Properties properties);
    // World (or local) Euler angles to newRotation in the engine's form, per angle, not along the
    // shortest arc.
    static tessel::Routine Rotate(tessel::Ref<tessel::Transform> placement, tessel::Vector3 newRotation,
                                  float time);
    static tessel::Routine RotateLocal(tessel::Ref<tessel::Transform> placement, tessel::Vector3 newRotation,
                                       float time);

    // Opacity between 0 and 1 and back, each way taking time seconds, until stopped.
    static tessel::Routine Blink(tessel::Ref<tessel::Image> image, float time);
    static tessel::Routine Blink(tessel::Ref<tessel::CanvasGroup> group, float time);
    // World position swinging between start ± (xRange, yRange)/2, each swing taking time seconds; a
    // swing ends on its time, as the position read back through a parent may never match exactly.
    static tessel::Routine Shake(tessel::Ref<tessel::Transform> placement, float time, float xRange,
                                 float yRange);
    // Local scale swinging like Shake.
    static tessel::Routine Pulse(tessel::Ref<tessel::Transform> placement, float time, float xRange,
                                 float yRange);
    // Grows x and y by deltaScale and back, the amplitude shrinking by damping each time, until it is
    // at most 0.005; then the scale is restored.
    static tessel::Routine Bounce(tessel::Ref<tessel::Transform> placement, float deltaScale, float time,
                                  float damping);

    // Subscribes the record's start listener, and a completion filter that passes only this
    // transition's completion (name and object) to its complete listener and then unsubscribes both.
    static void PrepareListeners(Properties properties);
    // Whether x, y and z are each approximately equal.
    static bool CompareVectors(tessel::Vector3 a, tessel::Vector3 b);
};
