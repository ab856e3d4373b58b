/*
 * Runs HTTP transfers side by side on one thread that drives a libcurl multi handle. Submit puts a
 * job into a queue under the mutex and wakes the thread; Run takes the queue over, sets the jobs
 * up, lets libcurl move them along and reports each outcome through its completion. Once taken
 * from the queue a job belongs to that thread alone, so the mutex guards just the queue and the
 * stop flag. Shared and ShutdownShared manage one worker for the whole process under a separate
 * mutex.
 */
#include "engine/net/HttpWorker.h"

#include <curl/curl.h>

#include <algorithm>
#include <exception>
#include <map>
#include <string>
#include <utility>

#include "engine/core/Debug.h"

namespace tessel {

namespace {

// Outlives any single worker: the shared one can be stopped and started anew, while libcurl's
// global set-up must run once.
std::once_flag curlInitialised;

// The header stores the handle as void*, which keeps curl.h out of everything that includes it.
CURLM* Multi(void* handle) {
    return static_cast<CURLM*>(handle);
}

// A completion never lets an exception into the worker's loop.
void Report(const HttpWorker::Completion& done, HttpOutcome outcome) {
    // An exception leaving the thread's function would end the whole program through
    // std::terminate.
    try {
        done(std::move(outcome));
    } catch (const std::exception& e) {
        Debug::LogError(std::string("Exception in an HTTP completion: ") + e.what());
    } catch (...) {
        Debug::LogError("Exception in an HTTP completion: unknown exception");
    }
}

HttpOutcome AbortedOutcome() {
    HttpOutcome outcome;
    outcome.kind = HttpOutcomeKind::Aborted;
    outcome.error = "Request aborted";
    return outcome;
}

}  // namespace

// One transfer with the libcurl objects it owns. libcurl keeps pointers to the job and to its
// errorText, so a job must stay at one address; that is why it is passed around by unique_ptr.
struct HttpWorker::Job {
    HttpTransfer transfer;
    Completion done;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};

    ~Job() {
        if (easy != nullptr) {
            // The handle goes before the header list, since libcurl uses the list without copying
            // it. The handle must already be out of the multi handle by now.
            curl_easy_cleanup(easy);
        }
        curl_slist_free_all(headers);
    }

    static size_t Write(char* data, size_t size, size_t count, void* user) {
        auto* job = static_cast<Job*>(user);
        const size_t bytes = size * count;
        // A chunk is taken whole or not at all. With a limit of 1000 and 900 bytes stored, 100
        // more are accepted, while 101 are refused and the body stays at 900.
        if (job->body.size() + bytes > job->transfer.maxBodyBytes) {
            job->tooLarge = true;
            return 0;  // less than offered: libcurl ends the transfer with a write error
        }
        job->body.append(data, bytes);
        return bytes;
    }

    bool SetUp() {
        easy = curl_easy_init();
        if (easy == nullptr) {
            return false;
        }
        // Raised to at least 1 because libcurl reads a time limit of 0 as its default, not as "at
        // once".
        const long seconds = std::max(1, transfer.timeoutSeconds);
        bool ok = curl_easy_setopt(easy, CURLOPT_URL, transfer.url.c_str()) == CURLE_OK;
        // Restricts both the first address and any redirect to HTTP and HTTPS, so a scheme such as
        // file: ends in an error.
        ok = ok && curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
        ok = ok && curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
        // Keeps libcurl from using signals for time-outs, which would be unsound in a program with
        // several threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, seconds * 1000);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, seconds * 1000);
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, transfer.redirectLimit > 0 ? 1L : 0L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, transfer.redirectLimit)));
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Job::Write);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
        for (const auto& [name, value] : transfer.headers) {
            headers = curl_slist_append(headers, (name + ": " + value).c_str());
        }
        if (transfer.method == HttpMethod::Post) {
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            // The size must be set before the copy is made; otherwise libcurl measures the body as
            // a C string and stops at its first zero byte.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(transfer.body.size()));
            curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, transfer.body.c_str());
            if (!transfer.contentType.empty()) {
                headers = curl_slist_append(headers, ("Content-Type: " + transfer.contentType).c_str());
            }
            if (!transfer.expectContinue) {
                // A name with a colon and no value makes libcurl leave out the header it might add
                // itself, so the body is sent without waiting for "100 Continue".
                headers = curl_slist_append(headers, "Expect:");
            }
        }
        if (headers != nullptr) {
            curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        }
        return ok;
    }

    HttpOutcome Outcome(CURLcode code) {
        HttpOutcome outcome;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &outcome.statusCode);
        // Moves the body out, so this can be called just once for a job.
        outcome.body = std::move(body);
        if (code == CURLE_OK) {
            outcome.kind = HttpOutcomeKind::Answered;
            return outcome;
        }
        outcome.error = errorText[0] != '\0' ? errorText : curl_easy_strerror(code);
        // Tested before the codes, because libcurl knows a refused chunk only as a write error,
        // which would end up as Failed.
        if (tooLarge) {
            outcome.kind = HttpOutcomeKind::BodyTooLarge;
            outcome.error = "Response body larger than " + std::to_string(transfer.maxBodyBytes) + " bytes";
        } else if (code == CURLE_OPERATION_TIMEDOUT) {
            outcome.kind = HttpOutcomeKind::TimedOut;
        } else if (code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_RESOLVE_PROXY ||
                   code == CURLE_COULDNT_CONNECT) {
            outcome.kind = HttpOutcomeKind::ConnectFailed;
        } else {
            outcome.kind = HttpOutcomeKind::Failed;
        }
        return outcome;
    }
};

HttpWorker::HttpWorker() {
    std::call_once(curlInitialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    // Made before the thread starts, since Run reads multi_ straight away.
    multi_ = curl_multi_init();
    thread_ = std::thread([this] { Run(); });
}

HttpWorker::~HttpWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // Cuts short the poll Run may be sleeping in. The join must come before the cleanup, as Run
    // uses the multi handle until it returns.
    curl_multi_wakeup(Multi(multi_));
    thread_.join();
    curl_multi_cleanup(Multi(multi_));
}

void HttpWorker::Submit(HttpTransfer transfer, Completion done) {
    auto job = std::make_unique<Job>();
    job->transfer = std::move(transfer);
    job->done = std::move(done);
    {
        std::lock_guard lock(mutex_);
        if (!stopping_) {
            queued_.push_back(std::move(job));
        }
    }
    // The job is still here only if the worker was stopping. It is reported on the caller's thread
    // and after the lock is released, so the completion may itself call Submit without deadlock.
    if (job) {
        Report(job->done, AbortedOutcome());
        return;
    }
    // A wake-up sent while the thread is not polling is kept by libcurl and ends the next poll at
    // once, so a new job is not left waiting.
    curl_multi_wakeup(Multi(multi_));
}

void HttpWorker::Run() {
    CURLM* multi = Multi(multi_);
    std::map<CURL*, std::unique_ptr<Job>> running;
    for (;;) {
        std::vector<std::unique_ptr<Job>> incoming;
        bool stop = false;
        {
            std::lock_guard lock(mutex_);
            // Swapping holds the lock only briefly; set-up and completions then run without it.
            incoming.swap(queued_);
            stop = stopping_;
        }
        if (stop) {
            for (auto& job : incoming) {
                Report(job->done, AbortedOutcome());
            }
            for (auto& [easy, job] : running) {
                // Detached here because the jobs, and with them their easy handles, are destroyed
                // when the map goes out of scope.
                curl_multi_remove_handle(multi, easy);
                Report(job->done, AbortedOutcome());
            }
            return;
        }
        for (auto& job : incoming) {
            if (!job->SetUp() || curl_multi_add_handle(multi, job->easy) != CURLM_OK) {
                HttpOutcome outcome;
                // The kind keeps its default, Failed. The job stays in incoming and is freed at
                // the end of this round.
                outcome.error = job->errorText[0] != '\0' ? job->errorText : "Request could not be set up";
                Report(job->done, std::move(outcome));
                continue;
            }
            // Read out first, so the map's key does not depend on a pointer that is moved in the
            // same call.
            CURL* easy = job->easy;
            running.emplace(easy, std::move(job));
        }
        int stillRunning = 0;
        curl_multi_perform(multi, &stillRunning);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) {
                continue;
            }
            auto found = running.find(message->easy_handle);
            if (found == running.end()) {
                continue;
            }
            std::unique_ptr<Job> job = std::move(found->second);
            running.erase(found);
            curl_multi_remove_handle(multi, job->easy);
            HttpOutcome outcome = job->Outcome(message->data.result);
            Report(job->done, std::move(outcome));
        }
        // Sleeps until a socket is ready, a wake-up arrives or a second has passed, so an idle
        // worker does not spin.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
}

namespace {
std::mutex sharedMutex;
// Never destroyed by static teardown: the engine stops it while the main-thread queue still exists.
HttpWorker* shared = nullptr;
}  // namespace

HttpWorker& HttpWorker::Shared() {
    std::lock_guard lock(sharedMutex);
    if (shared == nullptr) {
        shared = new HttpWorker();
    }
    return *shared;
}

void HttpWorker::ShutdownShared() {
    HttpWorker* stopping = nullptr;
    {
        std::lock_guard lock(sharedMutex);
        std::swap(stopping, shared);
    }
    // Deleted outside the lock: the destructor waits for the thread, whose last completions might
    // call Shared() and would then block on sharedMutex for good.
    delete stopping;
}

}  // namespace tessel
