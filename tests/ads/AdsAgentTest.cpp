/*
 * Checks how the ads agent turns reports of an advertising service into log lines and events. A
 * fake service records the calls made to it and hands reports to the agent from a second thread;
 * rewarded video reports wait in the agent's queue until a frame on the test's thread drains it,
 * logs their status and raises the events. The agent registers with the service in its first
 * frame, so the tests run one frame before they deliver anything. The fixture's event list and the
 * log are then compared with what the reports call for.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ads/AdsAgent.h"
#include "engine/ads/FakeAdsSdk.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Object.h"
#include "support/EngineFixture.h"

namespace {

using tessel::AdType;
using tessel::FakeAdsSdk;
using tessel::RewardedVideoListener;

// The agent on its own object over the fake service, with the events it raises recorded.
class AdsAgentTest : public testing_support::EngineFixture {
protected:
    // Key, test mode and service are set before any frame runs, because the agent uses them in its
    // first frame. A test can still change them after this constructor, as the one without a
    // service does.
    AdsAgentTest() {
        tessel::Lifecycle::ConstructionScope scope;
        tessel::Object& object = tessel::Object::Create("AdsAgent");
        agent = &object.AddComponent<AdsAgent>();
        agent->androidAppKey = "KEY";
        agent->testingMode = true;
        agent->sdk = sdk;
        agent->OnAdsEvent.AddListener([this](AdsStatus status) { events.push_back(status); });
    }

    // The "Rewarded Video status: " lines logged so far, without the object's name.
    std::vector<std::string> StatusLines() const {
        std::vector<std::string> lines;
        for (const auto& message : log->Messages()) {
            // Whatever stands before the marker is cut off, and messages without the marker are
            // skipped, so other log output does not disturb the comparison.
            if (auto at = message.find("Rewarded Video status: "); at != std::string::npos) {
                lines.push_back(message.substr(at));
            }
        }
        return lines;
    }

    // Delivers the reports one after another on a thread of their own, and waits for it.
    void DeliverFromThread(const std::vector<std::function<void(RewardedVideoListener&)>>& reports) {
        std::thread sdkThread([&] {
            for (const auto& report : reports) {
                sdk->DeliverRewardedVideo(report);
            }
        });
        // After the join every report has been handed over, so the caller can read the queue and
        // the log without racing the thread.
        sdkThread.join();
    }

    // Shared with the agent, so the fake and its recorded calls outlive an agent that is destroyed
    // or lets go of it.
    std::shared_ptr<FakeAdsSdk> sdk = std::make_shared<FakeAdsSdk>();
    // Belongs to its object: it dangles once a test has destroyed that object.
    AdsAgent* agent = nullptr;
    std::vector<AdsStatus> events;
};

TEST_F(AdsAgentTest, FirstFrameRegistersDisablesMobvistaAndInitialisesWithTheKey) {
    Frames(1);
    // The whole list is compared, so the order counts too: the listeners, the disabled network and
    // the test mode are all in place before Initialize.
    EXPECT_EQ(sdk->calls(),
              (std::vector<std::string>{"SetInterstitialListener set", "SetRewardedVideoListener set",
                                        "DisableNetwork mobvista", "SetTesting true", "Initialize KEY 3"}));
    Frames(2);
    EXPECT_EQ(sdk->calls().size(), 5u) << "the set-up runs once";
}

TEST_F(AdsAgentTest, ReportsFromAnotherThreadAreRaisedOnTheNextFrameInTheirOrder) {
    Frames(1);
    DeliverFromThread({[](RewardedVideoListener& l) { l.onRewardedVideoShown(); },
                       [](RewardedVideoListener& l) { l.onRewardedVideoFinished(5.0, "coins"); },
                       [](RewardedVideoListener& l) { l.onRewardedVideoClosed(true); }});
    EXPECT_TRUE(events.empty()) << "nothing is raised from the service's thread";
    // The thread has ended, yet its three reports are still only queued; the next frame is what
    // raises them.
    EXPECT_EQ(agent->rewardVideoStatus.Count(), 3u);

    Frames(1);
    EXPECT_EQ(StatusLines(),
              (std::vector<std::string>{"Rewarded Video status: Shown", "Rewarded Video status: Finished",
                                        "Rewarded Video status: Closed"}));
    // Three reports give three log lines but two events, as Shown is logged and raises nothing.
    EXPECT_EQ(events, (std::vector<AdsStatus>{AdsStatus::RewardVideoFinished, AdsStatus::RewardVideoClosed}));
    EXPECT_EQ(agent->rewardVideoStatus.Count(), 0u);
}

// A failed load, a failed show and an expiry raise the same event as a close, so a listener
// waiting for the video to end hears of it in those cases too. Loaded, Shown and Clicked leave
// only a log line. The name of a case is also the status text expected in the log.
TEST_F(AdsAgentTest, EachReportRaisesWhatItsStatusCallsFor) {
    struct Case {
        const char* name;
        std::function<void(RewardedVideoListener&)> report;
        std::vector<AdsStatus> raised;
    };
    const Case cases[] = {
        {"Loaded", [](RewardedVideoListener& l) { l.onRewardedVideoLoaded(true); }, {}},
        {"FailedToLoad",
         [](RewardedVideoListener& l) { l.onRewardedVideoFailedToLoad(); },
         {AdsStatus::RewardVideoClosed}},
        {"ShowFailed",
         [](RewardedVideoListener& l) { l.onRewardedVideoShowFailed(); },
         {AdsStatus::RewardVideoClosed}},
        {"Shown", [](RewardedVideoListener& l) { l.onRewardedVideoShown(); }, {}},
        {"Clicked", [](RewardedVideoListener& l) { l.onRewardedVideoClicked(); }, {}},
        {"Closed",
         [](RewardedVideoListener& l) { l.onRewardedVideoClosed(false); },
         {AdsStatus::RewardVideoClosed}},
        {"Finished",
         [](RewardedVideoListener& l) { l.onRewardedVideoFinished(0.0, ""); },
         {AdsStatus::RewardVideoFinished}},
        {"Expired",
         [](RewardedVideoListener& l) { l.onRewardedVideoExpired(); },
         {AdsStatus::RewardVideoClosed}},
    };
    Frames(1);
    for (const Case& c : cases) {
        // Events and log are emptied for each case, so that the comparisons see the output of one
        // report alone.
        events.clear();
        log->Clear();
        DeliverFromThread({c.report});
        Frames(1);
        EXPECT_EQ(events, c.raised) << c.name;
        EXPECT_EQ(StatusLines(), std::vector<std::string>{std::string("Rewarded Video status: ") + c.name})
            << c.name;
    }
}

// The drain handles just the reports that were queued when it began. If it ran until the queue was
// empty, a listener that answers each report with a new one would keep the frame from ending.
TEST_F(AdsAgentTest, AReportQueuedDuringTheDrainWaitsForTheNextFrame) {
    Frames(1);
    // A listener whose reaction makes the service report again, within the drain.
    agent->OnAdsEvent.AddListener([this](AdsStatus status) {
        if (status == AdsStatus::RewardVideoFinished) {
            agent->onRewardedVideoExpired();
        }
    });
    DeliverFromThread({[](RewardedVideoListener& l) { l.onRewardedVideoFinished(1.0, "coins"); }});
    Frames(1);
    EXPECT_EQ(events, std::vector<AdsStatus>{AdsStatus::RewardVideoFinished});
    // The Expired report queued by the listener is still waiting; the next frame raises it as
    // RewardVideoClosed, to which the listener does not react, so the chain ends there.
    EXPECT_EQ(agent->rewardVideoStatus.Count(), 1u);
    Frames(1);
    EXPECT_EQ(events, (std::vector<AdsStatus>{AdsStatus::RewardVideoFinished, AdsStatus::RewardVideoClosed}));
}

// Queues and drains at the same time: one thread delivers 400 pairs of reports while this one runs
// frames, and none of the 800 events may be lost, doubled or out of order.
TEST_F(AdsAgentTest, ReportsArrivingWhileFramesRunAreAllRaisedInOrder) {
    Frames(1);
    constexpr int kVideos = 400;
    std::thread sdkThread([this] {
        for (int i = 0; i < kVideos; ++i) {
            sdk->DeliverRewardedVideo(
                [](RewardedVideoListener& l) { l.onRewardedVideoFinished(1.0, "coins"); });
            sdk->DeliverRewardedVideo([](RewardedVideoListener& l) { l.onRewardedVideoClosed(true); });
        }
    });
    // The limit on frames makes a lost report fail the size check below instead of hanging the
    // test.
    for (int frame = 0; frame < 10000 && events.size() < 2 * kVideos; ++frame) {
        Frames(1);
    }
    // Joined before the first ASSERT: a failing ASSERT leaves the function, and destroying a
    // thread that is still joinable ends the program.
    sdkThread.join();
    // If the loop ran out of frames, reports may have been queued after its last one; this frame
    // takes them in.
    Frames(1);
    ASSERT_EQ(events.size(), 2u * kVideos);
    for (std::size_t i = 0; i < events.size(); ++i) {
        // A single thread delivers Finished and then Closed for each video, so even places hold
        // Finished and odd ones Closed.
        ASSERT_EQ(events[i], i % 2 == 0 ? AdsStatus::RewardVideoFinished : AdsStatus::RewardVideoClosed) << i;
    }
}

TEST_F(AdsAgentTest, InterstitialReportsOnlyLogTheirLineWithoutTheObjectsName) {
    struct Case {
        std::function<void(tessel::InterstitialListener&)> report;
        const char* line;
    };
    const Case cases[] = {
        {[](tessel::InterstitialListener& l) { l.onInterstitialLoaded(false); }, "Interstitial loaded"},
        {[](tessel::InterstitialListener& l) { l.onInterstitialFailedToLoad(); }, "Interstitial failed"},
        {[](tessel::InterstitialListener& l) { l.onInterstitialShowFailed(); }, "Interstitial show failed"},
        {[](tessel::InterstitialListener& l) { l.onInterstitialShown(); }, "Interstitial opened"},
        {[](tessel::InterstitialListener& l) { l.onInterstitialClosed(); }, "Interstitial closed"},
        {[](tessel::InterstitialListener& l) { l.onInterstitialClicked(); }, "Interstitial clicked"},
        {[](tessel::InterstitialListener& l) { l.onInterstitialExpired(); }, "Interstitial expired"},
    };
    Frames(1);
    for (const Case& c : cases) {
        log->Clear();
        // DeliverFromThread takes rewarded video reports only, so the interstitial ones get a
        // thread of their own here.
        std::thread sdkThread([&] { sdk->DeliverInterstitial(c.report); });
        sdkThread.join();
        Frames(1);
        // Comparing the complete log shows that a report leaves exactly one line; the count after
        // it shows that the report does not go through the rewarded video queue.
        EXPECT_EQ(log->Messages(), std::vector<std::string>{c.line});
        EXPECT_EQ(agent->rewardVideoStatus.Count(), 0u);
    }
    EXPECT_TRUE(events.empty());
}

TEST_F(AdsAgentTest, ShowRewardedVideoTellsWhetherOneIsLoadedAndAsksForItEitherWay) {
    Frames(1);
    for (bool loaded : {false, true}) {
        log->Clear();
        sdk->SetLoaded(AdType::RewardedVideo, loaded);
        // The fake's list of calls keeps growing, so the calls made by this round are those from
        // here on. Show is expected after IsLoaded even when the answer was no.
        const std::size_t before = sdk->calls().size();
        agent->ShowRewardedVideo();
        const std::string expected =
            std::string("<b>AdsAgent</b>: Rewarded Video Called. Is loaded: ") + (loaded ? "True" : "False");
        EXPECT_EQ(log->Messages(), std::vector<std::string>{expected});
        const auto calls = sdk->calls();
        EXPECT_EQ(std::vector<std::string>(calls.begin() + static_cast<long>(before), calls.end()),
                  (std::vector<std::string>{"IsLoaded 2", "Show 2"}));
    }
    agent->ShowInterstitial();
    EXPECT_EQ(sdk->calls().back(), "Show 1");
}

// A listener in a window: it may be gone by the time the report is raised.
class RewardWindow : public tessel::Behaviour {
public:
    std::vector<AdsStatus> received;
    void OnAds(AdsStatus status) { received.push_back(status); }
};

// Both windows listen when the report is delivered, but one is destroyed before the frame that
// raises it. The order of delivery, destruction and frame is the point of the test.
TEST_F(AdsAgentTest, AReportRaisedAfterTheAskingWindowIsGoneDoesNothingThere) {
    Frames(1);
    tessel::Object& kept = tessel::Object::Create("Kept");
    tessel::Object& closed = tessel::Object::Create("Closed");
    auto& stays = kept.AddComponent<RewardWindow>();
    tessel::Ref<RewardWindow> goes = closed.AddComponent<RewardWindow>();
    agent->OnAdsEvent.AddListener(tessel::Ref<RewardWindow>(stays), &RewardWindow::OnAds);
    // Registered through a Ref, which turns false once its object is destroyed, so the event can
    // tell that this listener is gone.
    agent->OnAdsEvent.AddListener(goes, &RewardWindow::OnAds);
    agent->ShowRewardedVideo();

    DeliverFromThread({[](RewardedVideoListener& l) { l.onRewardedVideoFinished(1.0, "coins"); }});
    tessel::DestroyImmediate(closed);
    Frames(1);
    EXPECT_FALSE(goes);
    EXPECT_EQ(stays.received, std::vector<AdsStatus>{AdsStatus::RewardVideoFinished});
    EXPECT_EQ(events, std::vector<AdsStatus>{AdsStatus::RewardVideoFinished});
}

TEST_F(AdsAgentTest, AGoneAgentIsNoLongerReported) {
    Frames(1);
    // Destroying the agent must take both of its listeners off the service; otherwise the report
    // delivered below would reach a destroyed object. From here on the agent pointer must not be
    // used.
    tessel::DestroyImmediate(agent->gameObject());
    EXPECT_FALSE(sdk->hasInterstitialListener());
    EXPECT_FALSE(sdk->hasRewardedVideoListener());
    DeliverFromThread({[](RewardedVideoListener& l) { l.onRewardedVideoFinished(1.0, "coins"); }});
    Frames(1);
    EXPECT_TRUE(events.empty());
}

TEST_F(AdsAgentTest, WithoutAServiceTheAgentWarnsAndShowsNothing) {
    // Has to come before the first frame, in which the agent looks for its service.
    agent->sdk.reset();
    Frames(1);
    EXPECT_TRUE(log->Contains("no advertising service"));
    // There is nothing to compare here: the call just has to return without a service.
    agent->ShowInterstitial();
    log->Clear();
    agent->ShowRewardedVideo();
    EXPECT_TRUE(log->Contains("Is loaded: False"));
}

}  // namespace
