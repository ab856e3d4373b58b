#include "scenes/HouseAdsContent.h"

#include <memory>
#include <string>

#include "engine/core/RandomStream.h"
#include "engine/core/ShuffleBag.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SpriteSheet.h"
#include "frame/G.h"
#include "frame/Global.h"
#include "localization/LocalizationManager.h"
#include "scenes/Controls.h"

namespace {

constexpr int kTips = 6;

std::string Text(const std::string& key) {
    LocalizationManager* l10n = G::O ? G::O->L10n.get() : nullptr;
    return l10n != nullptr ? l10n->GetText(key) : std::string();
}

}  // namespace

tessel::HouseAds::Content HouseAdsContent() {
    tessel::HouseAds::Content content;
    content.interstitialTitle = [] { return Text("ad_tip_title"); };
    // An advert opens when it has loaded, in real time: its tip keeps off the general generator,
    // so that a seeded run deals the same cards whenever the advert comes. Every tip shows once
    // before any shows again.
    content.interstitialText = [tips = std::make_shared<tessel::ShuffleBag>(kTips, tessel::RandomStream())] {
        return Text("ad_tip_" + std::to_string(tips->Next() + 1));
    };
    content.rewardedTitle = [] { return Text("ad_reward_title"); };
    content.rewardedCountdown = [](int secondsLeft) {
        if (secondsLeft <= 0) {
            return Text("ad_reward_done");
        }
        std::string line = Text("ad_reward_countdown");
        if (const auto at = line.find("{0}"); at != std::string::npos) {
            line.replace(at, 3, std::to_string(secondsLeft));
        }
        return line;
    };
    // The nine of the first suit, the card every round opens with.
    content.artwork = [] {
        auto faces = tessel::Resources::Load<tessel::SpriteSheet>("Cards/1");
        return faces ? faces->Get("1-9") : nullptr;
    };
    content.frame = [] { return Controls::Art("Window"); };
    content.frameOutset = Controls::kWindowShadow;
    content.closeFace = [] { return Controls::Art("ButtonPrimary"); };
    content.pictureScale = Controls::kArtScale;
    content.panel = Controls::kPanel;
    content.accent = Controls::kGold;
    return content;
}
