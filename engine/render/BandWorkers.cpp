/*
 * Splits a job into bands, runs band 0 on the caller and the others on sleeping threads, and waits
 * for them by a count. Run publishes the job under the mutex with a new generation number, so that
 * no thread runs the same job twice.
 */
#include "engine/render/BandWorkers.h"

#include <algorithm>

namespace tessel {

BandWorkers::BandWorkers(int threads) : size_(std::max(threads, 1)) {}

BandWorkers::~BandWorkers() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) {
        t.join();
    }
}

void BandWorkers::Run(int bands, const Job& job) {
    bands = std::clamp(bands, 1, size_);
    if (bands == 1) {
        job(0, 1);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        while (static_cast<int>(threads_.size()) < bands - 1) {
            const int band = static_cast<int>(threads_.size()) + 1;
            // A new thread starts with seen at 0, and generation_ is raised before the lock is
            // released, so it takes this job too.
            threads_.emplace_back([this, band] { Work(band); });
        }
        job_ = &job;
        bands_ = bands;
        running_ = bands - 1;
        ++generation_;
    }
    wake_.notify_all();
    job(0, bands);
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return running_ == 0; });
    job_ = nullptr;
}

void BandWorkers::Work(int band) {
    long seen = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
        if (stop_) {
            return;
        }
        seen = generation_;
        // Threads beyond this job's bands are not counted in running_.
        if (band >= bands_) {
            continue;
        }
        const Job* job = job_;
        const int bands = bands_;
        lock.unlock();
        (*job)(band, bands);
        lock.lock();
        if (--running_ == 0) {
            done_.notify_one();
        }
    }
}

}  // namespace tessel
