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

    // The settings window's outside links (placeholders until the game has a site of its own).
    std::string websiteUrl = "https://cardrow.example.com/";
    std::string privacyUrlRussian = "https://cardrow.example.com/privacy/ru/";
    std::string privacyUrlEnglish = "https://cardrow.example.com/privacy/en/";
    std::string supportMail = "mailto:support@cardrow.example.com";
};
