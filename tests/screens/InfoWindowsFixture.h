#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/platform/Application.h"
#include "engine/ui/Canvas.h"
#include "localization/LocalizationManager.h"
#include "scenes/InfoWindows.h"
#include "screens/AppFixture.h"
#include "ui/PopupGUI.h"

namespace screens_test {

// The application started to the menu in a chosen language, with a popup factory over the menu that
// carries the settings and statistics templates, and links caught instead of opened.
class InfoWindowsFixture : public AppFixture {
protected:
    InfoWindowsFixture() {
        tessel::Application::SetLauncher([this](const std::vector<std::string>& argv) {
            launched.push_back(argv);
            return true;
        });
    }
    ~InfoWindowsFixture() override {
        tessel::Application::SetLauncher(nullptr);
        tessel::Application::SetVersion("");
    }

    void Start(tessel::SystemLanguage language = tessel::SystemLanguage::English) {
        LocalizationManager::SetDeviceLanguageOverride(language);
        StartToMenu();
        tessel::Object& host = tessel::Object::CreateUI("Popups");
        host.AddComponent<tessel::Canvas>().sortingOrder = 10;
        factory = &host.AddComponent<PopupGUI>();
        tessel::Object& windows = tessel::Object::CreateUI("Windows", &host.transform());
        static_cast<tessel::RectTransform&>(windows.transform()).Stretch();
        factory->container = windows.transform();
        factory->settingsWindow = MakeSettingsWindow();
        factory->statsWindow = MakeStatsWindow();
        RunSeconds(0.05);
    }

    PopupGUI* factory = nullptr;
    std::vector<std::vector<std::string>> launched;
};

}  // namespace screens_test
