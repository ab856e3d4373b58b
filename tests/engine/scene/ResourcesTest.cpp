/*
 * Checks that Resources runs loaders only when asked, keeps what they give, forgets those that
 * fail, and decodes art ahead on another thread. Tests register loaders or ready assets under
 * paths with slashes, ask for them by path and count how often the loader ran. The registry is
 * shared by all tests in the process, so the fixture clears it after each one.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/scene/Resources.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteSheet.h"

using namespace tessel;

namespace {

class ResourcesTest : public ::testing::Test {
protected:
    // Loaders made below hold a reference to a counter local to the test, so none may stay
    // registered after the test has ended.
    ~ResourcesTest() override { Resources::Clear(); }

    // A loader that counts its runs and gives a new sprite, or nothing.
    std::function<std::shared_ptr<Asset>()> Loader(int& runs, bool succeeds = true) {
        return [&runs, succeeds]() -> std::shared_ptr<Asset> {
            ++runs;
            return succeeds ? std::make_shared<Sprite>() : nullptr;
        };
    }
};

TEST_F(ResourcesTest, LoaderRunsOnTheFirstLoadOnly) {
    int runs = 0;
    Resources::RegisterLoader("Cards/Cover", Loader(runs));
    EXPECT_TRUE(Resources::Contains("Cards/Cover"));
    EXPECT_EQ(runs, 0) << "nothing is read before it is asked for";

    auto first = Resources::Load<Sprite>("Cards/Cover");
    ASSERT_NE(first, nullptr);
    // The loader sets no name, so this one comes from the last part of the path.
    EXPECT_EQ(first->name, "Cover");
    EXPECT_EQ(Resources::Load<Sprite>("Cards/Cover"), first);
    EXPECT_EQ(runs, 1);
}

TEST_F(ResourcesTest, FailedLoaderIsForgotten) {
    int runs = 0;
    Resources::RegisterLoader("Cards/1", Loader(runs, false));
    EXPECT_EQ(Resources::LoadAsset("Cards/1"), nullptr);
    EXPECT_EQ(Resources::LoadAsset("Cards/1"), nullptr);
    EXPECT_EQ(runs, 1) << "a missing file is not read again for every card";
    EXPECT_FALSE(Resources::Contains("Cards/1"));
}

TEST_F(ResourcesTest, RegisteringReplacesALoaderAndALoaderAnAsset) {
    int runs = 0;
    auto registered = std::make_shared<Sprite>();
    // The asset pushes out the loader before it ever ran. Further down the order is reversed, and
    // the new loader pushes out the asset, so the next load gives another sprite.
    Resources::RegisterLoader("Icon", Loader(runs));
    Resources::Register("Icon", registered);
    EXPECT_EQ(Resources::Load<Sprite>("Icon"), registered);
    EXPECT_EQ(runs, 0);

    Resources::RegisterLoader("Icon", Loader(runs));
    auto loaded = Resources::Load<Sprite>("Icon");
    EXPECT_NE(loaded, registered);
    EXPECT_EQ(runs, 1);
}

TEST_F(ResourcesTest, ListingBelowAPathLoadsWhatIsDirectlyBelowIt) {
    int below = 0;
    int deeper = 0;
    Resources::RegisterLoader("Cards/Cover", Loader(below));
    Resources::RegisterLoader("Cards/Backs/Red", Loader(deeper));
    Resources::Register("Cards/Joker", std::make_shared<Sprite>());

    const auto assets = Resources::LoadAll<Sprite>("Cards");
    std::vector<std::string> names;
    for (const auto& a : assets) {
        names.push_back(a->name);
    }
    // "Cards/Backs/Red" is a level too deep, so it is left out and its loader never runs. The
    // ready asset is listed beside the loaded one.
    EXPECT_EQ(names, (std::vector<std::string>{"Cover", "Joker"}));
    EXPECT_EQ(below, 1);
    EXPECT_EQ(deeper, 0);
}

TEST_F(ResourcesTest, LoaderMayLoadOtherAssets) {
    int runs = 0;
    Resources::RegisterLoader("Base", Loader(runs));
    Resources::RegisterLoader("Derived", []() -> std::shared_ptr<Asset> {
        // Load is entered again while the outer Load is still running, so the registry has to
        // allow this from inside a loader.
        auto base = Resources::Load<Sprite>("Base");
        auto sprite = std::make_shared<Sprite>();
        sprite->texture = base ? base->texture : nullptr;
        return sprite;
    });
    EXPECT_NE(Resources::Load<Sprite>("Derived"), nullptr);
    EXPECT_EQ(runs, 1);
}

// Art decoded ahead runs its source once, on another thread, and only when something draws.
TEST_F(ResourcesTest, DecodeAheadDecodesOnAWorkerOnlyWhenAskedTo) {
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "decoding ahead" : "drawing nothing");
        Resources::Clear();
        Resources::SetDecodeAhead(on);
        // Shared and atomic because the source may run on another thread, and the texture that
        // holds it can outlive this round's locals.
        auto runs = std::make_shared<std::atomic<int>>(0);
        auto worker = std::make_shared<std::atomic<bool>>(false);
        const auto main = std::this_thread::get_id();
        auto texture = std::make_shared<Texture2D>();
        texture->width = 1;
        texture->height = 1;
        texture->source = [runs, worker, main] {
            ++*runs;
            *worker = std::this_thread::get_id() != main;
            return std::vector<uint8_t>{1, 2, 3, 4};
        };
        auto sheet = std::make_shared<SpriteSheet>();
        for (int i = 0; i < 2; ++i) {
            sheet->sprites.push_back(std::make_shared<Sprite>());
            sheet->sprites.back()->texture = texture;
        }
        Resources::RegisterLoader("Cards/1", [sheet] { return sheet; });

        // The second path is registered nowhere and must not disturb the first. With decoding
        // ahead off, the sheet is not even loaded.
        Resources::DecodeAhead({"Cards/1", "Nowhere"});
        EXPECT_EQ(Resources::IsLoaded("Cards/1"), on);
        // Handed to the backend once its decoding is done, and only once.
        std::shared_ptr<const Texture2D> ready;
        // Polls for at least five seconds (500 waits of 10 ms) before giving up. The loop is
        // skipped when nothing is decoded ahead.
        for (int wait = 0; on && !ready && wait < 500; ++wait) {
            ready = Resources::TakeDecodedAhead();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(ready, on ? texture : nullptr);
        EXPECT_EQ(Resources::TakeDecodedAhead(), nullptr);
        // With decoding ahead off, this call runs the source on the test's own thread. With it on,
        // the pixels are already there, so the count is 1 either way and only the thread differs.
        EXPECT_EQ(texture->Pixels(), (std::vector<uint8_t>{1, 2, 3, 4}));
        EXPECT_EQ(*runs, 1) << "the sheet's two sprites share one decoding";
        EXPECT_EQ(*worker, on);
    }
}

}  // namespace
