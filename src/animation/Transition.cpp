/*
 * Builds coroutines that change a placement, image or canvas group over game time, one step per
 * timeStep. Moves with an end run through Finite, which writes a mixed value at each step, then
 * the exact end, and announces it on completedEvent. Shake and Pulse run through Swing and, like
 * Blink, go on until their target is gone. The overloads taking Properties subscribe the listeners
 * first and then start the plain overload; a completion filter picks out the right announcement by
 * name and object, because the event lists are shared by all transitions.
 */
#include "animation/Transition.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>

#include "engine/core/Color.h"
#include "engine/core/Debug.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"

using tessel::Color;
using tessel::NextFrame;
using tessel::Ref;
using tessel::Routine;
using tessel::Vector2;
using tessel::Vector3;
using tessel::WaitForSeconds;

TransitionEventList Transition::startEvent;
TransitionEventList Transition::completedEvent;
// Seconds a routine waits between steps. Clock measures the time that passed, so a larger value
// makes a motion coarser, not slower.
float Transition::timeStep = 0.01f;

namespace {

// The square of about 0.00001, compared with squared distances to spare a square root.
constexpr float ArrivalSquared = 9.9999994e-11f;

// The two differ when elapsed equals time exactly: at 0.5 of 0.5 seconds Below stops, while UpTo
// takes one more step at full fraction.
enum class TimeTest { Below, UpTo };

// The tolerance is a millionth of the larger magnitude: 1000 and 1000.0005 match, 0 and 0.0005 do
// not. The tiny floor is for two zeros, which a strict comparison with a tolerance of 0 would call
// different.
bool Approximately(float a, float b) {
    const float tolerance = std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)),
                                     std::numeric_limits<float>::denorm_min() * 8.0f);
    return std::fabs(b - a) < tolerance;
}

// A duration of zero or less counts as finished, which also avoids a division by zero. Late steps
// are capped, so 0.6 of 0.5 seconds gives 1 and not 1.2.
float Fraction(float elapsed, float time) {
    if (time <= 0.0f) {
        return 1.0f;
    }
    return std::clamp(elapsed / time, 0.0f, 1.0f);
}

// False from the start for a duration of zero or less, so Finite skips its loop and goes straight
// to the end value.
bool Running(float elapsed, float time, TimeTest test) {
    if (time <= 0.0f) {
        return false;
    }
    return test == TimeTest::Below ? elapsed < time : elapsed <= time;
}

float Mix(float a, float b, float f) {
    return a + (b - a) * f;
}
Vector2 Mix(Vector2 a, Vector2 b, float f) {
    return {Mix(a.x, b.x, f), Mix(a.y, b.y, f)};
}
Vector3 Mix(Vector3 a, Vector3 b, float f) {
    return {Mix(a.x, b.x, f), Mix(a.y, b.y, f), Mix(a.z, b.z, f)};
}
Color Mix(Color a, Color b, float f) {
    return {Mix(a.r, b.r, f), Mix(a.g, b.g, f), Mix(a.b, b.b, f), Mix(a.a, b.a, f)};
}

float SquaredDistance(Vector3 a, Vector3 b) {
    Vector3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}
// Alpha counts as much as the colour channels. Blink relies on this, as its legs change alpha
// alone.
float SquaredDistance(Color a, Color b) {
    float r = a.r - b.r, g = a.g - b.g, bl = a.b - b.b, al = a.a - b.a;
    return r * r + g * g + bl * bl + al * al;
}
template <typename V>
bool Arrived(V a, V b) {
    return SquaredDistance(a, b) < ArrivalSquared;
}

Color WithAlpha(Color c, float alpha) {
    return {c.r, c.g, c.b, alpha};
}

// The game time bookkeeping shared by every routine: elapsed time grows after the value is written,
// so the first two steps write the start value.
struct Clock {
    float realTime = tessel::Time::time();
    float elapsedTime = 0.0f;

    // Adds the time since the previous call, so a wait is counted in the step after it: with the
    // clock made at 2.00, calls at 2.00, 2.01 and 2.03 leave 0, 0.01 and 0.03. Setting elapsedTime
    // to 0 starts a new leg without counting earlier time again.
    void Tick() {
        float now = tessel::Time::time();
        elapsedTime += now - realTime;
        realTime = now;
    }
};

// Gives the shortest text that reads back as the same float, whatever the locale. to_chars writes
// no terminator, so result.ptr marks the end.
std::string DecimalText(float value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// One finite move of a value read from and written to a target, ending with the exact end value
// and the completion announcement under `name`.
template <typename T, typename V>
Routine Finite(Ref<T> target, float time, TimeTest test, std::string name, std::function<V(T&)> read,
               std::function<V(T&, V)> endFrom, std::function<void(T&, V)> write) {
    // The parameters are taken by value because the coroutine frame must own them across its
    // waits.
    T* first = target.get();
    if (first == nullptr) {
        co_return;
    }
    const V start = read(*first);
    // Worked out once, before the loop. endFrom may briefly change the target to find the end, as
    // the rotations do.
    const V end = endFrom(*first, start);
    Clock clock;
    while (Running(clock.elapsedTime, time, test)) {
        // Looked up again after each wait, since the target may have gone meanwhile; the routine
        // then stops without announcing completion.
        T* t = target.get();
        if (t == nullptr) {
            co_return;
        }
        write(*t, Mix(start, end, Fraction(clock.elapsedTime, time)));
        clock.Tick();
        co_await WaitForSeconds{Transition::timeStep};
    }
    T* t = target.get();
    if (t == nullptr) {
        co_return;
    }
    // The last looped step can fall short: at 0.49 of 0.5 seconds it wrote 98 percent of the way.
    // Writing the end before Raise lets listeners see the final value.
    write(*t, end);
    Transition::completedEvent.Raise(name, t->gameObject());
}

// How a swing knows a leg is over. A value read back through the parent's placement may never
// come within the arrival distance of its target, so such swings go by the leg's time alone.
enum class LegEnd { Arrival, Time };

// An endless swing of a placement value: the first leg covers half the range, each later one the
// whole range in the other direction.
Routine Swing(Ref<tessel::Transform> target, float time, Vector3 range, LegEnd legEnd,
              std::function<Vector3(tessel::Transform&)> read,
              std::function<void(tessel::Transform&, Vector3)> write) {
    tessel::Transform* first = target.get();
    if (first == nullptr) {
        co_return;
    }
    Vector3 legStart = read(*first);
    // With x at 10 and a range of 2, the legs run from 10 to 11, 11 to 9, then 9 to 11. Each takes
    // the same time, so the first moves at half speed.
    Vector3 legTarget = legStart + range * 0.5f;
    float direction = -1.0f;
    Clock clock;
    for (;;) {
        tessel::Transform* t = target.get();
        if (t == nullptr) {
            co_return;
        }
        // Taken before Tick, so that the test below judges the value written in this step.
        const float f = Fraction(clock.elapsedTime, time);
        write(*t, Mix(legStart, legTarget, f));
        Vector3 current = read(*t);
        clock.Tick();
        if (legEnd == LegEnd::Time ? f >= 1.0f : Arrived(current, legTarget)) {
            // The next leg starts from the value read back and spans the whole range; direction
            // then flips for the leg after it.
            legStart = current;
            legTarget = current + range * direction;
            direction = direction <= 0.0f ? 1.0f : -1.0f;
            clock.elapsedTime = 0.0f;
        }
        co_await WaitForSeconds{Transition::timeStep};
    }
}

Routine MoveLocalWithStart(Ref<tessel::Transform> placement, Vector3 newPos, float time) {
    tessel::Transform* t = placement.get();
    if (t == nullptr) {
        co_return;
    }
    Transition::startEvent.Raise("MoveLocal", t->gameObject());
    co_await Finite<tessel::Transform, Vector3>(
        placement, time, TimeTest::UpTo, "MoveLocal", [](tessel::Transform& p) { return p.localPosition(); },
        [newPos](tessel::Transform&, Vector3) { return newPos; },
        [](tessel::Transform& p, Vector3 v) { p.SetLocalPosition(v); });
}

Routine DelayedMoveLocal(Ref<tessel::Transform> placement, Vector3 newPos, float time, float delay) {
    // The start announcement comes after the delay, as does the check for a missing target. The
    // closing NextFrame keeps the routine going for a frame beyond the completion announcement.
    co_await WaitForSeconds{delay};
    co_await MoveLocalWithStart(placement, newPos, time);
    co_await NextFrame{};
}

}  // namespace

// Drives a plain number and raises no event: the last listener call, with the value at its finish,
// is the sign of the end. Equal start and finish values give a single call and no wait.
Routine Transition::Any(float startValue, float finishValue, float time,
                        std::function<void(float value, float elapsedTime)> listener) {
    float current = startValue;
    Clock clock;
    for (;;) {
        if (Approximately(current, finishValue)) {
            if (listener) {
                listener(current, clock.elapsedTime);
            }
            co_return;
        }
        if (listener) {
            listener(current, clock.elapsedTime);
        }
        // Written exactly at the last step: start + (finish − start)·1 can miss a much smaller finish
        // by more than the end test allows.
        const float f = Fraction(clock.elapsedTime, time);
        current = f >= 1.0f ? finishValue : Mix(startValue, finishValue, f);
        clock.Tick();
        co_await WaitForSeconds{timeStep};
    }
}

// Starts from the present alpha, so an image at 0.25 is at 0.625 halfway. Each step writes the
// whole colour with red, green and blue as first read, so colour changes made meanwhile are
// overwritten.
Routine Transition::FadeIn(Ref<tessel::Image> image, float time) {
    return Finite<tessel::Image, Color>(
        image, time, TimeTest::Below, "FadeIn", [](tessel::Image& i) { return i.color; },
        [](tessel::Image&, Color start) { return WithAlpha(start, 1.0f); },
        [](tessel::Image& i, Color c) { i.color = c; });
}

Routine Transition::FadeIn(Ref<tessel::CanvasGroup> group, float time) {
    return Finite<tessel::CanvasGroup, float>(
        group, time, TimeTest::Below, "FadeIn", [](tessel::CanvasGroup& g) { return g.alpha; },
        [](tessel::CanvasGroup&, float) { return 1.0f; },
        [](tessel::CanvasGroup& g, float a) { g.alpha = a; });
}

Routine Transition::FadeOut(Ref<tessel::Image> image, float time) {
    return Finite<tessel::Image, Color>(
        image, time, TimeTest::Below, "FadeOut", [](tessel::Image& i) { return i.color; },
        [](tessel::Image&, Color start) { return WithAlpha(start, 0.0f); },
        [](tessel::Image& i, Color c) { i.color = c; });
}

Routine Transition::FadeOut(Ref<tessel::CanvasGroup> group, float time) {
    return Finite<tessel::CanvasGroup, float>(
        group, time, TimeTest::Below, "FadeOut", [](tessel::CanvasGroup& g) { return g.alpha; },
        [](tessel::CanvasGroup&, float) { return 0.0f; },
        [](tessel::CanvasGroup& g, float a) { g.alpha = a; });
}

Routine Transition::Alpha(Ref<tessel::Image> image, float alphaTo, float time) {
    (void)image;
    (void)alphaTo;
    (void)time;
    co_await NextFrame{};
}

Routine Transition::Alpha(Ref<tessel::CanvasGroup> group, float alphaTo, float time) {
    (void)group;
    (void)alphaTo;
    const float began = tessel::Time::time();
    co_await WaitForSeconds{time};
    tessel::Debug::Log(DecimalText(time) + "    " + DecimalText(tessel::Time::time() - began) + "  " +
                       DecimalText(tessel::Time::deltaTime()));
    co_await NextFrame{};
}

Routine Transition::Scale(Ref<tessel::Transform> placement, float scaleFactor, float time) {
    return Finite<tessel::Transform, Vector3>(
        placement, time, TimeTest::UpTo, "Scale",
        [](tessel::Transform& p) {
            // x stands for all three axes, so a scale of (2, 1, 1) is written as (2, 2, 2) at the
            // first step and changes evenly from there.
            float x = p.localScale().x;
            return Vector3(x, x, x);
        },
        [scaleFactor](tessel::Transform&, Vector3) { return Vector3(scaleFactor, scaleFactor, scaleFactor); },
        [](tessel::Transform& p, Vector3 v) { p.SetLocalScale(v); });
}

Routine Transition::Scale(Properties properties) {
    // _obj and _transName must be set before PrepareListeners, whose filter copies both.
    // Subscribing comes before the routine is made, so even a move of zero duration is heard.
    properties._obj = properties.placement ? &properties.placement->gameObject() : nullptr;
    properties._transName = "Scale";
    PrepareListeners(properties);
    return Scale(properties.placement, properties.scaleFactor, properties.time);
}

// The goal is a world position written anew at each step, so a parent that moves meanwhile does
// not carry the placement away from its line.
Routine Transition::Move(Ref<tessel::Transform> placement, Vector3 newPos, float time) {
    return Finite<tessel::Transform, Vector3>(
        placement, time, TimeTest::UpTo, "Move", [](tessel::Transform& p) { return p.position(); },
        [newPos](tessel::Transform&, Vector3) { return newPos; },
        [](tessel::Transform& p, Vector3 v) { p.SetPosition(v); });
}

Routine Transition::Move(Properties properties) {
    properties._obj = properties.placement ? &properties.placement->gameObject() : nullptr;
    // Must be the same text that Move hands to Finite, or the completion filter would not match.
    properties._transName = "Move";
    PrepareListeners(properties);
    return Move(properties.placement, properties.newPosition, properties.time);
}

Routine Transition::MoveLocal(Ref<tessel::Transform> placement, Vector3 newPos, float time) {
    return MoveLocalWithStart(placement, newPos, time);
}

Routine Transition::MoveLocal(Ref<tessel::Transform> placement, Vector3 newPos, float time, float delay) {
    return DelayedMoveLocal(placement, newPos, time, delay);
}

Routine Transition::MoveLocal(Properties properties) {
    properties._obj = properties.placement ? &properties.placement->gameObject() : nullptr;
    properties._transName = "MoveLocal";
    PrepareListeners(properties);
    // Goes through the delayed overload even when delay is 0, so the start announcement follows
    // that wait.
    return MoveLocal(properties.placement, properties.newPosition, properties.time, properties.delay);
}

Routine Transition::MoveRect(Ref<tessel::RectTransform> placement, Vector2 newPos, float time) {
    return Finite<tessel::RectTransform, Vector2>(
        placement, time, TimeTest::UpTo, "MoveRect",
        [](tessel::RectTransform& p) { return p.anchoredPosition(); },
        [newPos](tessel::RectTransform&, Vector2) { return newPos; },
        [](tessel::RectTransform& p, Vector2 v) { p.SetAnchoredPosition(v); });
}

Routine Transition::MoveRect(Properties properties) {
    properties._obj = properties.rectPlacement ? &properties.rectPlacement->gameObject() : nullptr;
    properties._transName = "MoveRect";
    PrepareListeners(properties);
    // Takes rectPlacement, not placement, and drops z, as an anchored position has two axes.
    return MoveRect(properties.rectPlacement, properties.newPosition.xy(), properties.time);
}

// Angles are mixed axis by axis, with no search for the shorter way: from 350 to 10 degrees the
// turn runs back through 180.
Routine Transition::Rotate(Ref<tessel::Transform> placement, Vector3 newRotation, float time) {
    return Finite<tessel::Transform, Vector3>(
        placement, time, TimeTest::UpTo, "Rotate", [](tessel::Transform& p) { return p.eulerAngles(); },
        [newRotation](tessel::Transform& p, Vector3) {
            // The engine's own form of the angles (270 for -90) is the end value.
            tessel::Quaternion original = p.rotation();
            p.SetEulerAngles(newRotation);
            Vector3 normalised = p.eulerAngles();
            // The trial rotation is undone before any wait, so no frame shows it. Restoring the
            // quaternion avoids a round trip through angles.
            p.SetRotation(original);
            return normalised;
        },
        [](tessel::Transform& p, Vector3 v) { p.SetEulerAngles(v); });
}

Routine Transition::RotateLocal(Ref<tessel::Transform> placement, Vector3 newRotation, float time) {
    return Finite<tessel::Transform, Vector3>(
        placement, time, TimeTest::UpTo, "RotateLocal",
        [](tessel::Transform& p) { return p.localEulerAngles(); },
        [newRotation](tessel::Transform& p, Vector3 start) {
            p.SetLocalEulerAngles(newRotation);
            Vector3 normalised = p.localEulerAngles();
            // start holds the angles Finite has just read, so this puts the placement back before
            // the first step.
            p.SetLocalEulerAngles(start);
            return normalised;
        },
        [](tessel::Transform& p, Vector3 v) { p.SetLocalEulerAngles(v); });
}

Routine Transition::Blink(Ref<tessel::Image> image, float time) {
    tessel::Image* first = image.get();
    if (first == nullptr) {
        co_return;
    }
    const Color reading = first->color;
    Color legStart = reading;
    // A fully opaque image fades out first; another alpha, such as 0.5, first rises to 1.
    Color legTarget = WithAlpha(reading, reading.a == 1.0f ? 0.0f : 1.0f);
    Clock clock;
    for (;;) {
        tessel::Image* i = image.get();
        if (i == nullptr) {
            co_return;
        }
        i->color = Mix(legStart, legTarget, Fraction(clock.elapsedTime, time));
        Color back = i->color;
        clock.Tick();
        if (Arrived(back, legTarget)) {
            legStart = back;
            // Built from the first reading, so the colour channels cannot drift however many legs
            // are run.
            legTarget = WithAlpha(reading, Approximately(back.a, 1.0f) ? 0.0f : 1.0f);
            clock.elapsedTime = 0.0f;
        }
        co_await WaitForSeconds{timeStep};
    }
}

Routine Transition::Blink(Ref<tessel::CanvasGroup> group, float time) {
    tessel::CanvasGroup* first = group.get();
    if (first == nullptr) {
        co_return;
    }
    float legStart = first->alpha;
    float legTarget = legStart == 1.0f ? 0.0f : 1.0f;
    Clock clock;
    for (;;) {
        tessel::CanvasGroup* g = group.get();
        if (g == nullptr) {
            co_return;
        }
        g->alpha = Mix(legStart, legTarget, Fraction(clock.elapsedTime, time));
        float back = g->alpha;
        clock.Tick();
        // Between 0 and 1 a full fraction gives the target exactly, so plain equality can detect
        // the end of a leg.
        if (back == legTarget) {
            legStart = back;
            legTarget = Approximately(back, 1.0f) ? 0.0f : 1.0f;
            clock.elapsedTime = 0.0f;
        }
        co_await WaitForSeconds{timeStep};
    }
}

// time is the length of one leg and the ranges are full widths: an xRange of 0.2 moves 0.1 to each
// side of the starting world position.
Routine Transition::Shake(Ref<tessel::Transform> placement, float time, float xRange, float yRange) {
    return Swing(
        placement, time, Vector3(xRange, yRange, 0.0f), LegEnd::Time,
        [](tessel::Transform& p) { return p.position(); },
        [](tessel::Transform& p, Vector3 v) { p.SetPosition(v); });
}

// Swings the local scale about its starting value. The z scale stays as it was, because its range
// is 0.
Routine Transition::Pulse(Ref<tessel::Transform> placement, float time, float xRange, float yRange) {
    return Swing(
        placement, time, Vector3(xRange, yRange, 0.0f), LegEnd::Arrival,
        [](tessel::Transform& p) { return p.localScale(); },
        [](tessel::Transform& p, Vector3 v) { p.SetLocalScale(v); });
}

// Odd legs grow to rest plus deltaScale, even legs return to rest, and after each return
// deltaScale shrinks by the damping share. From 0.2 with damping 0.5 the swings are 0.2, 0.1,
// 0.05, 0.025, 0.0125 and 0.00625; the next, 0.003125, ends it. A damping of 0 goes on for as long
// as the placement exists.
Routine Transition::Bounce(Ref<tessel::Transform> placement, float deltaScale, float time, float damping) {
    tessel::Transform* first = placement.get();
    if (first == nullptr) {
        co_return;
    }
    const Vector3 rest = first->localScale();
    Vector3 legStart = rest;
    Vector3 legTarget(rest.x + deltaScale, rest.y + deltaScale, rest.z);
    int legs = 0;
    Clock clock;
    for (;;) {
        tessel::Transform* t = placement.get();
        if (t == nullptr) {
            co_return;
        }
        // Also covers a deltaScale passed in at or below the limit. rest is written exactly,
        // leaving no remainder of the last swing.
        if (deltaScale <= 0.005f) {
            t->SetLocalScale(rest);
            co_return;
        }
        t->SetLocalScale(Mix(legStart, legTarget, Fraction(clock.elapsedTime, time)));
        Vector3 current = t->localScale();
        clock.Tick();
        if (Arrived(current, legTarget)) {
            ++legs;
            // Taken from the target and not from the value read back, so rounding does not build
            // up over the legs.
            legStart = legTarget;
            if (legs % 2 == 1) {
                legTarget = rest;
            } else {
                deltaScale *= 1.0f - damping;
                legTarget = Vector3(rest.x + deltaScale, rest.y + deltaScale, rest.z);
            }
            clock.elapsedTime = 0.0f;
        }
        co_await WaitForSeconds{timeStep};
    }
}

void Transition::PrepareListeners(Properties properties) {
    if (properties.startListener) {
        startEvent.Subscribe(properties.startListener);
    }
    if (!properties.completeListener) {
        return;
    }
    // The filter unsubscribes itself, so it holds itself only weakly: the event list owns it.
    auto handler = std::make_shared<TransitionEvent::Handler>();
    std::weak_ptr<const TransitionEvent::Handler> self = handler;
    *handler = [self, name = properties._transName, object = properties._obj,
                start = properties.startListener,
                complete = properties.completeListener](const std::string& announced, tessel::Object& from) {
        // Both must match: a Move on the same object or a Scale on another one is not this
        // listener's. Two runs of the same name on one object cannot be told apart, so the first
        // to finish counts.
        if (announced != name || object.get() != &from) {
            return;
        }
        complete(announced, from);
        if (start) {
            startEvent.Unsubscribe(start);
        }
        // The lambda is still running here, and me keeps its handler alive while the list lets go
        // of it.
        if (auto me = self.lock()) {
            completedEvent.Unsubscribe(TransitionEvent(me));
        }
    };
    properties._finalListener = TransitionEvent(std::shared_ptr<const TransitionEvent::Handler>(handler));
    completedEvent.Subscribe(properties._finalListener);
}

// Each axis is compared relative to its own size, unlike Arrived, which uses one fixed distance.
// An axis at 0 therefore needs an almost exact match.
bool Transition::CompareVectors(Vector3 a, Vector3 b) {
    return Approximately(a.x, b.x) && Approximately(a.y, b.y) && Approximately(a.z, b.z);
}
