/*
 * Stateless helpers for text formatting, comparisons, colours, UI scaling and scene switching.
 * Colour reading tries one of two file-local parsers, chosen by a leading '#', and turns a failure
 * of either into the clear colour. Most helpers finish within the call; GoToScene instead leaves a
 * listener behind that completes the switch once the requested scene has loaded.
 */
#include "frame/Utils.h"

#include "engine/core/TextCodes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Screen.h"
#include "frame/RecordTypeRegistry.h"

namespace Vare {

namespace {

// Takes the digits without '#'. On false, out is untouched, because it is written only after
// digits and length have passed.
bool ParseHex(const std::string& digits, tessel::Color& out) {
    std::vector<int> values;
    for (char c : digits) {
        int v = tessel::HexDigitValue(c);
        if (v < 0) {
            return false;
        }
        values.push_back(v);
    }
    // Alpha starts at 255, so the forms with 3 or 6 digits are opaque.
    std::array<int, 4> channels{0, 0, 0, 255};
    switch (values.size()) {
        case 3:
        case 4:
            for (std::size_t i = 0; i < values.size(); ++i) {
                // Times 17 doubles the digit: 8 becomes 136, which is 0x88, and f becomes 255.
                channels[i] = values[i] * 17;
            }
            break;
        case 6:
        case 8:
            for (std::size_t i = 0; i < values.size() / 2; ++i) {
                // Two digits make one byte: "c0" gives 12 * 16 + 0 = 192.
                channels[i] = values[2 * i] * 16 + values[2 * i + 1];
            }
            break;
        // Other lengths, such as 0 or 5 digits, are no colour.
        default:
            return false;
    }
    out = tessel::Color::FromBytes(static_cast<uint8_t>(channels[0]), static_cast<uint8_t>(channels[1]),
                                   static_cast<uint8_t>(channels[2]), static_cast<uint8_t>(channels[3]));
    return true;
}

bool ParseName(const std::string& text, tessel::Color& out) {
    static const std::pair<const char*, uint32_t> kNames[] = {
        {"black", 0x000000},   {"silver", 0xc0c0c0},  {"gray", 0x808080},  {"grey", 0x808080},
        {"white", 0xffffff},   {"maroon", 0x800000},  {"red", 0xff0000},   {"purple", 0x800080},
        {"fuchsia", 0xff00ff}, {"magenta", 0xff00ff}, {"green", 0x008000}, {"lime", 0x00ff00},
        {"olive", 0x808000},   {"yellow", 0xffff00},  {"navy", 0x000080},  {"blue", 0x0000ff},
        {"teal", 0x008080},    {"aqua", 0x00ffff},    {"cyan", 0x00ffff},
    };
    std::string lower = text;
    // The unsigned char parameter matters: tolower is undefined for negative values, which a plain
    // char can hold for bytes above 127.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& [name, rgb] : kNames) {
        if (lower == name) {
            // Each cast keeps the low byte: for 0xc0c0c0 the shifts by 16, 8 and 0 bring red,
            // green and blue there in turn.
            out = tessel::Color::FromBytes(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                                           static_cast<uint8_t>(rgb));
            return true;
        }
    }
    return false;
}

}  // namespace

std::string Utils::FormatTime(int32_t value) {
    if (value <= 0) {
        return "00";
    }
    if (value < 10) {
        return "0" + std::to_string(value);
    }
    return std::to_string(value);
}

// 3725 seconds give hours 1, minutes 62 - 60 = 2 and seconds 5, so "01", "02", "05". A negative
// duration gives "00" three times, since FormatTime floors each part.
std::array<std::string, 3> Utils::TimeToString(int32_t seconds) {
    int32_t hours = 0;
    int32_t minutes = seconds / 60;
    if (seconds >= 3600) {
        hours = seconds / 3600;
        minutes = seconds / 60 - hours * 60;
    }
    return {FormatTime(hours), FormatTime(minutes), FormatTime(seconds % 60)};
}

// Builds the text from the last digit forwards, so groups are counted from the right: 1234567 with
// range 3 and "," gives "1,234,567".
std::string Utils::FormatNumber(int32_t value, int32_t range, const std::string& separator) {
    // Widened so that the magnitude of the smallest 32-bit value is still a number.
    const std::string digits = std::to_string(std::llabs(static_cast<long long>(value)));
    const long long group = std::llabs(static_cast<long long>(range));
    std::string out;
    long long i = 0;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        out.insert(out.begin(), *it);
        ++i;
        // The last condition keeps a separator from leading the number: 123456 gives "123,456",
        // not ",123,456". The zero test comes first because it guards the remainder.
        if (group != 0 && i % group == 0 && std::next(it) != digits.rend()) {
            out.insert(0, separator);
        }
    }
    return value < 0 ? "-" + out : out;
}

bool Utils::Clamp(float value, float min, float max) {
    return min <= value && value <= max;
}

bool Utils::Clamp(int32_t value, int32_t min, int32_t max) {
    return min <= value && value <= max;
}

// The tolerance is a millionth of the larger magnitude, about 0.0001 for values near 100. The tiny
// floor keeps it above zero, as the strict comparison would otherwise call 0 and 0 different.
bool Utils::CompareVectors(tessel::Vector3 a, tessel::Vector3 b) {
    auto approximately = [](float x, float y) {
        const float tolerance = std::max(0.000001f * std::max(std::fabs(x), std::fabs(y)),
                                         8.0f * std::numeric_limits<float>::denorm_min());
        return std::fabs(y - x) < tolerance;
    };
    return approximately(a.x, b.x) && approximately(a.y, b.y) && approximately(a.z, b.z);
}

tessel::Color Utils::ColorHexToRGB(const std::string& hexColor) {
    tessel::Color color = tessel::Color::clear();
    // Hex digits without the '#' are looked up as a name, so "ff0000" gives clear.
    if (!hexColor.empty() && hexColor[0] == '#') {
        if (!ParseHex(hexColor.substr(1), color)) {
            return tessel::Color::clear();
        }
        return color;
    }
    if (!ParseName(hexColor, color)) {
        return tessel::Color::clear();
    }
    return color;
}

void Utils::ScaleAdaptive(tessel::Transform& transform) {
    const int screenWidth = tessel::Screen::width();
    const int screenHeight = tessel::Screen::height();
    tessel::Debug::Log(std::to_string(screenHeight) + " x " + std::to_string(screenWidth));
    // Converted to float first, as integer division would give 0 on a wide screen. 768 by 1024
    // gives 0.75 and thus scale 0.75; 1080 by 1920 gives 0.5625, which lies in no band and leaves
    // the scale alone.
    const float ratio = static_cast<float>(screenHeight) / static_cast<float>(screenWidth);
    // Bands share their borders; applied in order, the later band wins on a border.
    static const struct {
        float low;
        float high;
        float scale;
    } kBands[] = {{0.57f, 0.65f, 0.9f}, {0.65f, 0.73f, 0.8f}, {0.73f, 0.80f, 0.75f}, {0.80f, 0.90f, 0.7f}};
    for (const auto& band : kBands) {
        if (Clamp(ratio, band.low, band.high)) {
            transform.SetLocalScale({band.scale, band.scale, 0.0f});
        }
    }
}

void Utils::adjustImageSize(tessel::Object* image, tessel::Object* Canvas) {
    if (image == nullptr || Canvas == nullptr) {
        return;
    }
    auto* imageRect = dynamic_cast<tessel::RectTransform*>(&image->transform());
    auto* canvasRect = dynamic_cast<tessel::RectTransform*>(&Canvas->transform());
    // The casts give null for a plain Transform, which has no rectangle to measure.
    if (imageRect == nullptr || canvasRect == nullptr) {
        return;
    }
    const tessel::Vector2 imageSize = imageRect->rect().size();
    const tessel::Vector2 canvasSize = canvasRect->rect().size();
    // Both sides are divisors below.
    if (imageSize.x == 0.0f || imageSize.y == 0.0f) {
        return;
    }
    const float sx = canvasSize.x / imageSize.x;
    const float sy = canvasSize.y / imageSize.y;
    imageRect->SetLocalScale({std::max(sx, sy), sy, imageRect->localScale().z});
}

std::vector<RecordType> Utils::GetTypesInNamespace(const std::string& nameSpace) {
    return RecordTypeRegistry::InNamespace(nameSpace);
}

void Utils::GoToScene(const std::string& name) {
    using tessel::SceneManager;
    if (name == "Globals") {
        return;
    }
    // Checked before subscribing: a listener for an unknown scene would wait on and keep its
    // captures alive.
    if (!SceneManager::IsRegistered(name)) {
        SceneManager::LoadScene(name, tessel::LoadSceneMode::Additive);  // reports the unknown scene
        return;
    }
    // Read now, because by the time the listener runs another scene may be active.
    const tessel::Scene* active = SceneManager::GetActiveScene();
    const std::string previous = active != nullptr ? active->name() : std::string();
    // The listener must remove itself, but its id exists only after AddListener returns. The
    // shared holder lets the lambda capture the place first and find the id there later.
    auto handler = std::make_shared<tessel::ListenerId>();
    *handler = SceneManager::sceneLoaded().AddListener(
        [handler, name, previous](tessel::Scene& scene, tessel::LoadSceneMode) {
            // Other scenes may finish loading first; this handler waits for its own.
            if (scene.name() != name) {
                return;
            }
            // The new scene becomes active before the previous one goes, so the active scene is
            // not the one being unloaded.
            SceneManager::SetActiveScene(scene);
            if (!previous.empty() && previous != "Globals") {
                (void)SceneManager::UnloadSceneAsync(previous);
                tessel::Resources::UnloadUnusedAssets();
            }
            // One switch needs one event; left subscribed, this handler would run again at each
            // later load of the same scene.
            SceneManager::sceneLoaded().RemoveListener(*handler);
        });
    // Comes after the subscription, so a load that finishes within the call is still noticed.
    SceneManager::LoadScene(name, tessel::LoadSceneMode::Additive);
}

}  // namespace Vare
