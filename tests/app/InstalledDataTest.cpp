#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/InstalledData.h"
#include "engine/platform/Application.h"
#include "support/CardrowRun.h"
#include "support/TempFolder.h"

namespace {

using testing_support::RunCardrow;
using testing_support::TempFolder;

const std::string kBuiltData = CARDROW_BINARY_DIR "/data";

TEST(InstalledDataTest, TextsThatCannotBeReadAreNamedWithTheReason) {
    TempFolder folder;
    const std::string path = folder / "localization.bytes";
    struct Case {
        const char* what;
        std::function<void()> make;
        std::optional<std::string> reason;
    };
    const Case cases[] = {
        {"as installed", [&] { std::filesystem::copy_file(kBuiltData + "/localization.bytes", path); },
         std::nullopt},
        {"missing", [] {}, "it is missing"},
        {"zero-length", [&] { ASSERT_TRUE(tessel::Application::WriteAllText(path, "")); },
         "it holds no texts"},
        {"not a database",
         [&] { ASSERT_TRUE(tessel::Application::WriteAllText(path, std::string(4096, 'x'))); },
         "file is not a database"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(path);
        c.make();
        const auto problem = cardrow::InstalledData::TextsProblem(folder.path());
        if (!c.reason) {
            EXPECT_EQ(problem, std::nullopt);
            continue;
        }
        EXPECT_EQ(problem,
                  "the game's texts cannot be read from " + path + ": " + *c.reason + "; reinstall the game");
    }
}

// A copy of the built game with one file of its data folder removed: without its texts it stops
// before it starts, saying which file and what to do; without a picture or a sound it says what is
// left out and plays its matches all the same.
TEST(InstalledDataTest, AGameMissingADataFileSaysWhichAndPlaysUnlessItIsTheTexts) {
    TempFolder game;
    const std::string binary = game / "cardrow";
    std::filesystem::copy_file(CARDROW_BINARY_DIR "/cardrow", binary);
    std::filesystem::copy(kBuiltData, game / "data", std::filesystem::copy_options::recursive);
    struct Case {
        const char* removed;
        int exitCode;
        std::string message;
    };
    const Case cases[] = {
        {"localization.bytes", 2,
         "cardrow: the game's texts cannot be read from " + (game / "data/localization.bytes") +
             ": it is missing; reinstall the game"},
        {"Cards/1.png", 0, "Card faces not loaded: cannot read image " + (game / "data/Cards/1.png")},
        {"audio/coin.wav", 0, "Sound left out: cannot open " + (game / "data/audio/coin.wav")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removed);
        const std::string file = game / ("data/" + std::string(c.removed));
        std::filesystem::remove(file);
        TempFolder player;
        // A whole match of the sanitizer build takes its time on two loaded cores.
        const auto run = RunCardrow(
            {"--headless", "--autoplay", "--matches", "1", "--seed", "3", "--data-dir", player.path()}, {},
            240, binary);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.errors;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        EXPECT_EQ(run.output.find("match 1 ") != std::string::npos, c.exitCode == 0) << run.output;
        std::filesystem::copy_file(kBuiltData + "/" + c.removed, file);
    }
}

}  // namespace
