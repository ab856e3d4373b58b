/*
 * Runs all easings from one component that lives across scenes. Register records a target's
 * starting value and its distance to the end value; each frame Update calls Step, which advances
 * each request's time, turns it into a curve value and writes start plus distance times that value
 * to the target. Finished requests are collected in Obsoletes, swept out of Requests, and only
 * then have their callbacks run, so a callback can register the next easing. The lists are static
 * and unlocked, so all calls must come from one thread.
 */
#include "animation/EasingManager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/FrameActivity.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"

namespace Easing {

namespace {

constexpr float Pi = 3.1415927f;
// With this factor the sine is 1 at t = 1, because 13π/2 is three full turns and a quarter.
// InElastic thus ends on its target.
constexpr float ElasticHalf = 20.420353f;  // 13π/2
constexpr float ElasticFull = 40.840706f;  // 13π

float Cube(float x) {
    return x * x * x;
}
float Fifth(float x) {
    return x * x * x * x * x;
}
float Fourth(float x) {
    return x * x * x * x;
}
// Dips below zero before rising: at f = 0.5 it gives 0.125 - 0.5 = -0.375, and at f = 1 the sine
// vanishes and leaves 1.
float BackIn(float f) {
    return f * f * f - f * std::sin(f * Pi);
}

// Channels are not clamped in these helpers. A difference may be negative, and a curve that
// overshoots can take a channel past its end value.
tessel::Color Add(tessel::Color a, tessel::Color b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}
tessel::Color Times(tessel::Color c, float s) {
    return {c.r * s, c.g * s, c.b * s, c.a * s};
}
tessel::Color Subtract(tessel::Color a, tessel::Color b) {
    return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a};
}
}  // namespace

tessel::Ref<EasingManager> EasingManager::Instance;
// Owns the running requests. They are held by pointer, so a record keeps its address when the
// vector grows or is compacted.
std::vector<std::unique_ptr<Request>> EasingManager::Requests;
// Borrowed pointers into Requests, in the same order. They are valid only until the records leave
// that list, so both lists must be emptied together.
std::vector<Request*> EasingManager::Obsoletes;

// Creates the manager on first use and again if the earlier one has gone, since the reference then
// tests false.
void EasingManager::Activate() {
    if (Instance) {
        return;
    }
    tessel::Object& object = tessel::Object::Create("EasingManager Instance");
    // Keeps a scene change from destroying the object, which would leave registered easings with
    // nothing to step them.
    tessel::DontDestroyOnLoad(object);
    Instance = &object.AddComponent<EasingManager>();
}

// Expects t in [0, 1] and returns the share of the distance covered. From 10 to 20 with InQuad, t
// = 0.5 gives 0.25 and so the value 12.5. The elastic and back curves leave [0, 1] on the way.
float EasingManager::GetY(float t, Curve curve) {
    switch (curve) {
        case Curve::Direct:
            return t;
        case Curve::InSin:
            return std::sin((t - 1.0f) * Pi / 2.0f) + 1.0f;
        case Curve::OutSin:
            return std::sin(t * Pi / 2.0f);
        case Curve::InOutSin:
            return (1.0f - std::cos(t * Pi)) * 0.5f;
        case Curve::InCubic:
            return Cube(t);
        case Curve::OutCubic:
            return Cube(t - 1.0f) + 1.0f;
        case Curve::InOutCubic:
            // Each half covers half the distance, and the two must agree at t = 0.5: 4 * 0.125 =
            // 0.5 and 0.5 * (-1) + 1 = 0.5. The other two-part curves join in the same way.
            return t < 0.5f ? 4.0f * Cube(t) : 0.5f * Cube(2.0f * t - 2.0f) + 1.0f;
        case Curve::InQuint:
            return Fifth(t);
        case Curve::OutQuint:
            return Fifth(t - 1.0f) + 1.0f;
        case Curve::InOutQuint:
            return t < 0.5f ? 16.0f * Fifth(t) : 0.5f * Fifth(2.0f * t - 2.0f) + 1.0f;
        case Curve::InCirc:
            // Beyond t = 1 the root would be of a negative number and give NaN, so the caller must
            // cap t.
            return 1.0f - std::sqrt(1.0f - t * t);
        case Curve::OutCirc:
            return std::sqrt((2.0f - t) * t);
        case Curve::InOutCirc:
            return t < 0.5f ? 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * t * t))
                            : 0.5f * (std::sqrt(-(2.0f * t - 3.0f) * (2.0f * t - 1.0f)) + 1.0f);
        case Curve::InElastic:
            return std::sin(ElasticHalf * t) * std::exp2(10.0f * (t - 1.0f));
        case Curve::OutElastic:
            // At t = 0 the sine is -1 and the result 0; at t = 1 the sine is practically 0 and the
            // result 1.
            return std::sin(-ElasticHalf * (t + 1.0f)) * std::exp2(-10.0f * t) + 1.0f;
        case Curve::InOutElastic:
            return t < 0.5f
                       ? 0.5f * std::sin(ElasticFull * t) * std::exp2(10.0f * (2.0f * t - 1.0f))
                       : 0.5f * (std::sin(-ElasticFull * t) * std::exp2(-10.0f * (2.0f * t - 1.0f)) + 2.0f);
        case Curve::InQuad:
            return t * t;
        case Curve::OutQuad:
            return -(t - 2.0f) * t;
        case Curve::InOutQuad:
            return t < 0.5f ? 2.0f * t * t : 4.0f * t - 2.0f * t * t - 1.0f;
        case Curve::InQuart:
            return Fourth(t);
        case Curve::OutQuart:
            // The product equals minus the fourth power of t - 1, so the curve rises from 0 to 1.
            return Cube(t - 1.0f) * (1.0f - t) + 1.0f;
        case Curve::InOutQuart:
            return t < 0.5f ? 8.0f * Fourth(t) : 1.0f - 8.0f * Fourth(t - 1.0f);
        case Curve::InExpo:
            // The power alone gives 2^-10, about 0.001, at t = 0, so the start is pinned to 0.
            // OutExpo and InOutExpo pin their ends for the same reason.
            return t == 0.0f ? 0.0f : std::exp2(10.0f * (t - 1.0f));
        case Curve::OutExpo:
            return t == 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t);
        case Curve::InOutExpo:
            if (t == 0.0f) {
                return 0.0f;
            }
            if (t == 1.0f) {
                return 1.0f;
            }
            return t < 0.5f ? 0.5f * std::exp2(20.0f * t - 10.0f)
                            : 1.0f - 0.5f * std::exp2(10.0f - 20.0f * t);
        case Curve::InBack:
            return BackIn(t);
        case Curve::OutBack:
            // An out curve is the in curve turned round: 1 - BackIn(1 - t). At t = 0.5 this gives
            // 1.375, past the target, before settling on 1.
            return 1.0f - BackIn(1.0f - t);
        case Curve::InOutBack:
            return t < 0.5f ? 0.5f * BackIn(2.0f * t)
                            : 0.5f * (1.0f - BackIn(1.0f - (2.0f * t - 1.0f))) + 0.5f;
    }
    // Only a number outside the enum gets here. Returning 1 puts the target straight at its end
    // value, and the error is logged again on each step until the easing's time is up.
    tessel::Debug::LogError("Missing curve formula : " + std::to_string(static_cast<std::int32_t>(curve)));
    return 1.0f;
}

void EasingManager::Register(tessel::Ref<tessel::Transform> placement, tessel::Ref<tessel::Light> light,
                             tessel::Ref<tessel::AudioSource> audio, tessel::Ref<tessel::Image> image,
                             tessel::Ref<tessel::Text> text, tessel::Ref<tessel::CanvasGroup> group,
                             Easing::PlacementProperty placementProperty, Easing::LightProperty lightProperty,
                             Easing::AudioProperty audioProperty, Curve curve, tessel::Vector3 vector3,
                             tessel::Color color, float value, float time, float delay,
                             EasingCallBack callBack, std::any parameter) {
    // A negative time registers nothing, so its callback never runs. Zero is accepted and makes
    // the target jump to the end value on its first step after the delay.
    if (time < 0.0f) {
        tessel::Debug::LogError("Easing time must be greater than 0.");
        return;
    }
    Activate();
    std::unique_ptr<Request> request = Request::New();
    request->Placement = placement;
    request->Light = light;
    request->Audio = audio;
    request->Image = image;
    request->Text = text;
    request->Group = group;
    request->PlacementProperty = placementProperty;
    request->LightProperty = lightProperty;
    request->AudioProperty = audioProperty;
    request->Curve = curve;
    request->Vector3 = vector3;
    request->Color = color;
    request->Float = value;
    request->Time = time;
    request->Delay = delay;
    request->CallBack = std::move(callBack);
    request->Parameter = std::move(parameter);
    // A reused record must not lend its old origin to a target whose value is not read below.
    request->OriginColor = tessel::Color(0, 0, 0, 0);
    request->OriginVector3 = tessel::Vector3::zero();
    request->OriginFloat = 0.0f;
    // The start is read now, not when the delay ends. If something else moves the target during
    // the delay, the easing still sets out from the value found here.
    ReadOrigin(*request);
    // The distances need the origins just read. Going from 0.8 to 0.2 gives -0.6, and halfway
    // along a Direct curve the value is 0.8 - 0.3 = 0.5.
    request->DeltaColor = Subtract(request->Color, request->OriginColor);
    request->DeltaFloat = request->Float - request->OriginFloat;
    request->DeltaVector3 = request->Vector3 - request->OriginVector3;
    request->TimeSpent = 0.0f;
    Requests.push_back(std::move(request));
    tessel::FrameActivity::KeepAwake();
}

// The first live reference decides which target is read, so a request should carry just one. Write
// tests them in the same order; changing one alone would pair a target with another's origin.
void EasingManager::ReadOrigin(Request& request) {
    if (tessel::Transform* placement = request.Placement.get()) {
        switch (request.PlacementProperty) {
            case Easing::PlacementProperty::LocalPosition:
                request.OriginVector3 = placement->localPosition();
                break;
            case Easing::PlacementProperty::Position:
                request.OriginVector3 = placement->position();
                break;
            case Easing::PlacementProperty::Rotation:
                request.OriginVector3 = placement->eulerAngles();
                break;
            case Easing::PlacementProperty::LocalRotation:
                request.OriginVector3 = placement->localEulerAngles();
                break;
            case Easing::PlacementProperty::LocalScale:
                request.OriginVector3 = placement->localScale();
                break;
        }
    } else if (tessel::Light* light = request.Light.get()) {
        switch (request.LightProperty) {
            case Easing::LightProperty::Intensity:
                request.OriginFloat = light->intensity;
                break;
            case Easing::LightProperty::Color:
                request.OriginColor = light->color;
                break;
            case Easing::LightProperty::Range:
                request.OriginFloat = light->range;
                break;
            case Easing::LightProperty::Angle:
                request.OriginFloat = light->spotAngle;
                break;
        }
    } else if (tessel::AudioSource* audio = request.Audio.get()) {
        if (request.AudioProperty == Easing::AudioProperty::Volume) {
            request.OriginFloat = audio->volume();
        } else if (request.AudioProperty == Easing::AudioProperty::Pitch) {
            request.OriginFloat = audio->pitch();
        }
    } else if (tessel::Image* image = request.Image.get()) {
        request.OriginColor = image->color;
    } else if (tessel::Text* text = request.Text.get()) {
        request.OriginColor = text->color;
    } else if (tessel::CanvasGroup* group = request.Group.get()) {
        request.OriginFloat = group->alpha;
    }
}

// A target that has died is skipped without an error. The request still runs its time and calls
// back, so a chain does not break with it.
void EasingManager::Write(Request& request, float y) {
    if (tessel::Transform* placement = request.Placement.get()) {
        tessel::Vector3 v = request.OriginVector3 + request.DeltaVector3 * y;
        switch (request.PlacementProperty) {
            case Easing::PlacementProperty::LocalPosition:
                placement->SetLocalPosition(v);
                break;
            case Easing::PlacementProperty::Position:
                placement->SetPosition(v);
                break;
            case Easing::PlacementProperty::Rotation:
                // Angles are eased as plain numbers, not by the shortest way round: from 350 to 10
                // the distance is -340, and halfway the angle is 180.
                placement->SetEulerAngles(v);
                break;
            case Easing::PlacementProperty::LocalRotation:
                placement->SetLocalEulerAngles(v);
                break;
            case Easing::PlacementProperty::LocalScale:
                placement->SetLocalScale(v);
                break;
        }
    } else if (tessel::Light* light = request.Light.get()) {
        const float value = request.OriginFloat + request.DeltaFloat * y;
        switch (request.LightProperty) {
            case Easing::LightProperty::Intensity:
                light->intensity = value;
                break;
            case Easing::LightProperty::Color:
                light->color = Add(request.OriginColor, Times(request.DeltaColor, y));
                break;
            case Easing::LightProperty::Range:
                light->range = value;
                break;
            case Easing::LightProperty::Angle:
                light->spotAngle = value;
                break;
        }
    } else if (tessel::AudioSource* audio = request.Audio.get()) {
        if (request.AudioProperty == Easing::AudioProperty::Volume) {
            audio->SetVolume(request.OriginFloat + request.DeltaFloat * y);
        } else if (request.AudioProperty == Easing::AudioProperty::Pitch) {
            audio->SetPitch(request.OriginFloat + request.DeltaFloat * y);
        }
    } else if (tessel::Image* image = request.Image.get()) {
        image->color = Add(request.OriginColor, Times(request.DeltaColor, y));
    } else if (tessel::Text* text = request.Text.get()) {
        text->color = Add(request.OriginColor, Times(request.DeltaColor, y));
    } else if (tessel::CanvasGroup* group = request.Group.get()) {
        group->alpha = request.OriginFloat + request.DeltaFloat * y;
    }
}

// A record is marked twice when Advance marks it and Write then throws, which makes Step mark it
// again. A repeated entry would stall the sweep in Step, which expects a different record for each
// entry.
void EasingManager::MarkObsolete(Request& request) {
    // Records finish in running order, so a second mark can only repeat the last one.
    if (Obsoletes.empty() || Obsoletes.back() != &request) {
        Obsoletes.push_back(&request);
    }
}

void EasingManager::Advance(Request& request, float dt) {
    // The frame that uses up the delay writes nothing, and its overshoot is carried over. With a
    // delay of 0.05 and steps of 0.02, Delay goes 0.03, 0.01, -0.01; the next step adds that 0.01
    // and its own 0.02, so TimeSpent is 0.03 after 0.08 in all.
    if (request.Delay > 0.0f) {
        request.Delay -= dt;
        return;
    }
    if (request.Delay < 0.0f) {
        request.TimeSpent -= request.Delay;
        request.Delay = 0.0f;
    }
    float y = 1.0f;
    if (request.Time > 0.0f) {
        request.TimeSpent += dt;
        if (request.TimeSpent >= request.Time) {
            // Capping makes the last t exactly 1, so a long frame cannot carry the curve beyond
            // its end.
            request.TimeSpent = request.Time;
            MarkObsolete(request);
        }
        y = GetY(request.TimeSpent / request.Time, request.Curve);
    } else {
        // A zero time skips the division below and writes the end value through y = 1.
        MarkObsolete(request);
    }
    Write(request, y);
}

void EasingManager::Step(float dt) {
    // An index and a fresh size test stay valid if a request is appended during the loop, where an
    // iterator might not.
    for (std::size_t i = 0; i < Requests.size(); ++i) {
        Request& request = *Requests[i];
        try {
            Advance(request, dt);
        } catch (const std::exception& e) {
            tessel::Debug::LogError(e.what());
            // A request that throws is ended instead of failing again every frame. Its callback
            // still runs below, so whatever waits on it goes on.
            MarkObsolete(request);
        } catch (...) {
            tessel::Debug::LogError("Easing step failed with an unknown error");
            MarkObsolete(request);
        }
    }
    if (Obsoletes.empty()) {
        return;
    }
    // The finished records appear in the running list in the order they were marked, so one sweep
    // takes them all out without a search per record.
    std::vector<std::unique_ptr<Request>> finished;
    finished.reserve(Obsoletes.size());
    std::size_t kept = 0;
    for (std::unique_ptr<Request>& running : Requests) {
        // With A, B, C, D running and A, C marked, finished takes A and C while B and D stay. The
        // size test comes first because no entry is left to compare once all are found.
        if (finished.size() < Obsoletes.size() && running.get() == Obsoletes[finished.size()]) {
            finished.push_back(std::move(running));
        } else {
            // Moves a kept record down into the gap left by finished ones; before the first gap it
            // swaps with itself, which does nothing. Past kept, only empty pointers remain for the
            // resize to drop.
            Requests[kept++].swap(running);
        }
    }
    Requests.resize(kept);
    // Emptied before the callbacks, so no pointer to a record outlasts its return to the pool.
    Obsoletes.clear();
    for (std::unique_ptr<Request>& owned : finished) {
        // A failing callback must not keep the record from the pool or the other callbacks from
        // running, so its error is logged and the step goes on.
        if (owned->CallBack) {
            try {
                // By now both lists are settled, so a callback may call Register. The new easing
                // takes its first step in the next frame.
                owned->CallBack(owned->Parameter);
            } catch (const std::exception& e) {
                tessel::Debug::LogError(std::string("Easing callback failed: ") + e.what());
            } catch (...) {
                tessel::Debug::LogError("Easing callback failed with an unknown error");
            }
        }
        // Returned only after the call, as the callback and its parameter live in the record.
        Request::Return(std::move(owned));
    }
}

// Running easings are dropped where they stand: no end value is written and no callback runs.
void EasingManager::Clear() {
    Requests.clear();
    Obsoletes.clear();
    Request::Stack.clear();
    Instance.Reset();
}

void EasingManager::Update() {
    // Stepping first means that easings registered by callbacks count in the test below, so a
    // chain keeps frames coming from one link to the next.
    Step(tessel::Time::deltaTime());
    if (!Requests.empty()) {
        tessel::FrameActivity::KeepAwake();
    }
}

}  // namespace Easing
