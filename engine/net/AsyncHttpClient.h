#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/MainThread.h"
#include "engine/core/Ref.h"
#include "engine/net/HttpTransfer.h"
#include "engine/net/HttpWorker.h"
#include "engine/net/WebRequest.h"

namespace tessel {

// How an asynchronous GET ended.
struct AsyncHttpResult {
    // False when the request failed before an answer arrived (no connection, time-out, any
    // error of the client); error then says why.
    bool answered = false;
    long statusCode = 0;
    // The body; absent when none could be read (it was over the size limit).
    std::optional<std::string> body;
    std::string error;
};

// The platform's asynchronous HTTP client: GET with a time limit, on the shared HTTP worker,
// awaited without blocking the main thread. Follows no redirects.
class AsyncHttpClient {
public:
    // Seconds a request may take.
    int timeoutSeconds = 100;
    std::size_t maxBodyBytes = 1 << 20;

    using Headers = std::vector<std::pair<std::string, std::string>>;

    // done(receiver, result) runs once on the main thread, unless the receiver is gone by then.
    // Raises std::invalid_argument for a header that may not stand in a header line.
    template <typename T, typename F>
    void GetAsync(std::string url, Ref<T> receiver, F done, const Headers& headers = {}) const {
        HttpTransfer transfer;
        transfer.method = HttpMethod::Get;
        transfer.url = std::move(url);
        for (const auto& [name, value] : headers) {
            WebRequest::CheckHeader(name, value);
        }
        transfer.headers = headers;
        transfer.timeoutSeconds = timeoutSeconds;
        transfer.maxBodyBytes = maxBodyBytes;
        HttpWorker::Shared().Submit(
            std::move(transfer), [receiver, done = std::move(done)](HttpOutcome outcome) mutable {
                MainThread::Post(receiver, [done = std::move(done), result = ToResult(std::move(outcome))](
                                               T& target) mutable { done(target, result); });
            });
    }

private:
    static AsyncHttpResult ToResult(HttpOutcome outcome);
};

}  // namespace tessel
