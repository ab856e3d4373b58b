#include "localization/LanguageChoice.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/platform/Application.h"
#include "engine/platform/SettingsFile.h"
#include "support/TempFolder.h"

namespace {

using tessel::SystemLanguage;

// The settings window walks System, English, Russian and back; each choice is kept in the
// settings file and read back as it was stored.
TEST(LanguageChoiceTest, TheChoicesGoRoundAndAreKept) {
    testing_support::TempFolder folder;
    tessel::Application::ResetToDefaults();
    tessel::Application::SetPersistentDataPath(folder / "data");
    const std::optional<SystemLanguage> order[] = {std::nullopt, SystemLanguage::English,
                                                   SystemLanguage::Russian, std::nullopt};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        const auto next = LanguageChoice::Next(order[i]);
        EXPECT_EQ(next, order[i + 1]) << i;
        ASSERT_TRUE(LanguageChoice::Store(next));
        EXPECT_EQ(LanguageChoice::Stored(), next) << i;
    }
    EXPECT_TRUE(tessel::SettingsFile::InConfigFolder().Get(LanguageChoice::kMember).is_null())
        << "System leaves no member behind";
    tessel::Application::ResetToDefaults();
}

}  // namespace
