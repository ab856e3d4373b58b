#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tessel {

// Runs one job on several threads at once, each with its own band number, and waits for them all;
// the calling thread takes band 0. The threads start with the first job split into more than one
// band and wait, asleep, between jobs.
class BandWorkers {
public:
    using Job = std::function<void(int band, int bands)>;

    // At most threads bands (at least one).
    explicit BandWorkers(int threads);
    ~BandWorkers();
    BandWorkers(const BandWorkers&) = delete;
    BandWorkers& operator=(const BandWorkers&) = delete;

    int threads() const { return size_; }
    // Calls job(band, bands) for every band below bands (clamped to 1..threads()), all at once,
    // and returns when every call has returned.
    void Run(int bands, const Job& job);

private:
    void Work(int band);

    const int size_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    const Job* job_ = nullptr;
    int bands_ = 0;
    int running_ = 0;
    long generation_ = 0;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace tessel
