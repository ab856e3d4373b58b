/*
 * Runs the life of an ad from load to close, passing listener calls through one job queue that a
 * worker thread empties in order. Initialize makes the screen and queues the first load reports;
 * Show claims a loaded ad and asks the screen to open it; the screen calls back with shown, reward
 * and closed, and closing makes the next ad of that kind ready. Separate mutexes guard the flags,
 * the listeners and the queue. The object has to be held by a shared_ptr before Initialize, or the
 * screen gets no owner.
 */
#include "engine/ads/HouseAds.h"

#include "engine/ads/HouseAdsScreen.h"
#include "engine/core/Debug.h"
#include "engine/core/MainThread.h"
#include "engine/core/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"

namespace tessel {

// worker_ is declared last in the class, so the mutexes, queue and flags that Run uses exist
// before the thread starts.
HouseAds::HouseAds(Content content) : content_(std::move(content)), worker_([this] { Run(); }) {}

HouseAds::~HouseAds() {
    {
        std::lock_guard lock(jobsMutex_);
        stopping_ = true;
        // Report counted each queued job with WorkStarted, so the dropped ones are balanced here;
        // a job already running is counted off by Run itself.
        for (std::size_t i = 0; i < jobs_.size(); ++i) {
            MainThread::WorkFinished();
        }
        jobs_.clear();
    }
    jobsReady_.notify_all();
    // Jobs hold a raw this, so the thread must end before the members are destroyed.
    worker_.join();
}

void HouseAds::Run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(jobsMutex_);
            jobsReady_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) {
                return;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        try {
            // Runs with the queue unlocked, so a listener may call Show, which queues another job.
            // A std::exception is logged and the loop goes on to WorkFinished, which keeps the
            // count even.
            job();
        } catch (const std::exception& e) {
            Debug::LogError(std::string("HouseAds: a report failed: ") + e.what());
        }
        MainThread::WorkFinished();
    }
}

void HouseAds::Report(std::function<void()> job) {
    {
        std::lock_guard lock(jobsMutex_);
        if (stopping_) {
            return;
        }
        // A headless run waits for every report, so that its frames never depend on this thread.
        MainThread::WorkStarted();
        jobs_.push_back(std::move(job));
    }
    jobsReady_.notify_one();
}

void HouseAds::SetInterstitialListener(InterstitialListener* listener) {
    // Must not be reached from within a listener callback, which already runs under this
    // non-recursive lock.
    std::lock_guard lock(listenerMutex_);
    interstitialListener_ = listener;
}

void HouseAds::SetRewardedVideoListener(RewardedVideoListener* listener) {
    std::lock_guard lock(listenerMutex_);
    rewardedVideoListener_ = listener;
}

void HouseAds::WithInterstitialListener(const std::function<void(InterstitialListener&)>& call) {
    std::lock_guard lock(listenerMutex_);
    if (interstitialListener_ != nullptr) {
        call(*interstitialListener_);
    }
}

void HouseAds::WithRewardedVideoListener(const std::function<void(RewardedVideoListener&)>& call) {
    std::lock_guard lock(listenerMutex_);
    if (rewardedVideoListener_ != nullptr) {
        call(*rewardedVideoListener_);
    }
}

void HouseAds::DisableNetwork(const std::string& network) {
    Debug::Log("HouseAds: no network " + network + " to disable");
}

void HouseAds::SetTesting(bool) {}

void HouseAds::Initialize(const std::string& appKey, AdType types) {
    if (!screen_) {
        Object& object = Object::CreateUI("HouseAds");
        SceneManager::DontDestroyOnLoad(object);
        auto& canvas = object.AddComponent<Canvas>();
        canvas.sortingOrder = content_.sortingOrder;
        auto& screen = object.AddComponent<HouseAdsScreen>();
        screen.owner = weak_from_this();
        screen_ = screen;
    }
    for (AdType type : {AdType::Interstitial, AdType::RewardedVideo}) {
        if (!Includes(types, type)) {
            continue;
        }
        if (appKey.empty()) {
            Report([this, type] {
                if (type == AdType::Interstitial) {
                    WithInterstitialListener([](InterstitialListener& l) { l.onInterstitialFailedToLoad(); });
                } else {
                    WithRewardedVideoListener(
                        [](RewardedVideoListener& l) { l.onRewardedVideoFailedToLoad(); });
                }
            });
        } else {
            Report([this, type] { Loaded(type, false); });
        }
    }
}

void HouseAds::Loaded(AdType type, bool isPrecache) {
    {
        // The flag is set before the listener hears of it, so IsLoaded called from the callback
        // answers true; the lock is dropped first because IsLoaded takes it too.
        std::lock_guard lock(stateMutex_);
        (type == AdType::Interstitial ? interstitialLoaded_ : rewardedVideoLoaded_) = true;
    }
    if (type == AdType::Interstitial) {
        WithInterstitialListener(
            [isPrecache](InterstitialListener& l) { l.onInterstitialLoaded(isPrecache); });
    } else {
        WithRewardedVideoListener(
            [isPrecache](RewardedVideoListener& l) { l.onRewardedVideoLoaded(isPrecache); });
    }
}

bool HouseAds::IsLoaded(AdType type) {
    std::lock_guard lock(stateMutex_);
    if (type == AdType::Interstitial) {
        return interstitialLoaded_;
    }
    return type == AdType::RewardedVideo && rewardedVideoLoaded_;
}

void HouseAds::Show(AdType type) {
    if (type != AdType::Interstitial && type != AdType::RewardedVideo) {
        return;
    }
    bool available = false;
    {
        std::lock_guard lock(stateMutex_);
        // Testing and claiming under one lock lets only one of two concurrent Show calls win. With
        // both kinds loaded, showing the interstitial clears its flag and sets showing_; showing
        // the video then fails but leaves the video loaded.
        bool& loaded = type == AdType::Interstitial ? interstitialLoaded_ : rewardedVideoLoaded_;
        available = loaded && !showing_ && static_cast<bool>(screen_);
        if (available) {
            loaded = false;
            showing_ = true;
        }
    }
    if (!available) {
        Report([this, type] {
            if (type == AdType::Interstitial) {
                WithInterstitialListener([](InterstitialListener& l) { l.onInterstitialShowFailed(); });
            } else {
                WithRewardedVideoListener([](RewardedVideoListener& l) { l.onRewardedVideoShowFailed(); });
            }
        });
        return;
    }
    // The card is prepared off the main thread and opened on a later frame, unless the screen is gone.
    Report([screen = screen_, type]() mutable {
        MainThread::Post(std::move(screen), [type](HouseAdsScreen& s) { s.Open(type); });
    });
}

void HouseAds::CardShown(AdType type) {
    Report([this, type] {
        if (type == AdType::Interstitial) {
            WithInterstitialListener([](InterstitialListener& l) { l.onInterstitialShown(); });
        } else {
            WithRewardedVideoListener([](RewardedVideoListener& l) { l.onRewardedVideoShown(); });
        }
    });
}

void HouseAds::RewardEarned() {
    Report([this] {
        WithRewardedVideoListener([this](RewardedVideoListener& l) {
            l.onRewardedVideoFinished(content_.rewardAmount, content_.rewardName);
        });
    });
}

void HouseAds::CardClosed(AdType type, bool finished) {
    {
        // Cleared at once on the calling thread, so the other kind can be shown without waiting
        // for the queue. The same kind stays unloaded until the job below has called the listener
        // and then Loaded, so a Show of it from inside the closed callback reports a failure.
        std::lock_guard lock(stateMutex_);
        showing_ = false;
    }
    Report([this, type, finished] {
        if (type == AdType::Interstitial) {
            WithInterstitialListener([](InterstitialListener& l) { l.onInterstitialClosed(); });
        } else {
            WithRewardedVideoListener(
                [finished](RewardedVideoListener& l) { l.onRewardedVideoClosed(finished); });
        }
        // The next one is ready at once.
        Loaded(type, true);
    });
}

}  // namespace tessel
