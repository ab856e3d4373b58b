#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/net/HttpTransfer.h"

namespace tessel {

// Runs HTTP transfers on one background thread through one libcurl multi handle. Each submitted
// transfer reports its outcome exactly once, on the worker thread: when it ends, or as Aborted when
// the worker is shut down first.
class HttpWorker {
public:
    using Completion = std::function<void(HttpOutcome)>;

    HttpWorker();
    // Aborts what is still running (each reports Aborted) and joins the thread.
    ~HttpWorker();
    HttpWorker(const HttpWorker&) = delete;
    HttpWorker& operator=(const HttpWorker&) = delete;

    // Queues the transfer; safe from any thread. After shutdown it reports Aborted at once.
    void Submit(HttpTransfer transfer, Completion done);

    // The worker the engine's web requests and asynchronous client share, started on first use.
    static HttpWorker& Shared();
    // Stops the shared worker (the engine does this when it is torn down); the next use starts anew.
    static void ShutdownShared();

private:
    struct Job;
    void Run();

    std::mutex mutex_;
    std::vector<std::unique_ptr<Job>> queued_;
    bool stopping_ = false;
    void* multi_ = nullptr;
    std::thread thread_;
};

}  // namespace tessel
