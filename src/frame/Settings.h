#pragma once

#include <string>

#include "engine/core/Behaviour.h"

// Fixed game settings; the globals scene may override the defaults.
class Settings : public tessel::Behaviour {
public:
    // Version label the profile synchronisation sends to the backend as game_version.
    std::string appVersion = "1.0.0/ru";

    // The advertising service's application keys and mode, handed to the ads agent.
    std::string adsAndroidAppKey = "cardrow-house-ads-android";
    std::string adsIOSAppKey = "cardrow-house-ads-ios";
    bool adsTestingMode = false;

    // The settings window's outside links: the website and support addresses the build names
    // (empty hides their controls), and the privacy notice's pages, by default the ones installed
    // with the game.
    std::string websiteUrl = CARDROW_WEBSITE_URL;
    std::string privacyUrlRussian;
    std::string privacyUrlEnglish;
    std::string supportMail = CARDROW_SUPPORT_URL;
};
