#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/MainThread.h"
#include "engine/core/Ref.h"
#include "engine/net/HttpTransfer.h"
#include "engine/net/HttpWorker.h"

namespace tessel {

// How an engine web request ended.
struct WebRequestResult {
    enum class Result {
        Success,              // an answer below 400 (a redirect not followed counts here)
        ConnectionError,      // no answer: no connection, name resolution, time-out, transport error
        ProtocolError,        // an answer with an HTTP error status (400 and above)
        DataProcessingError,  // an answer whose body was over the size limit
    };
    Result result = Result::ConnectionError;
    // 0 when no answer arrived.
    long responseCode = 0;
    // The transport's error text; empty on Success.
    std::string error;
    // The response body collected in memory (empty when none).
    std::string text;
};

// The engine's web request facility: one GET or form POST, run on the shared HTTP worker, its
// result handed to a receiver on the main thread.
class WebRequest {
public:
    using Form = std::vector<std::pair<std::string, std::string>>;

    static WebRequest Get(std::string url);
    // A form POST: the pairs encoded in order as application/x-www-form-urlencoded.
    static WebRequest Post(std::string url, const Form& form);

    // Seconds the whole request may take.
    int timeout = 30;
    // Redirects followed; 0 reports a redirect answer as it came.
    int redirectLimit = 32;
    // Ask for "100 Continue" before a POST body.
    bool useHttpContinue = true;
    // Longest response body accepted; a longer one is a DataProcessingError.
    std::size_t maxBodyBytes = 1 << 20;

    // Adds a request header; raises std::invalid_argument for a name that is not a token or a
    // value with a line break or another control character.
    void SetRequestHeader(const std::string& name, const std::string& value);
    // Raises std::invalid_argument unless name and value may stand in a header line.
    static void CheckHeader(const std::string& name, const std::string& value);

    const std::string& url() const { return transfer_.url; }
    const std::string& body() const { return transfer_.body; }

    // Starts the request. done(receiver, result) runs once on the main thread when it ends, unless
    // the receiver is gone by then (the result is then dropped) or the engine is torn down first.
    template <typename T, typename F>
    void SendWebRequest(Ref<T> receiver, F done) const {
        HttpWorker::Shared().Submit(
            Transfer(), [receiver, done = std::move(done)](HttpOutcome outcome) mutable {
                MainThread::Post(receiver, [done = std::move(done), result = ToResult(std::move(outcome))](
                                               T& target) mutable { done(target, result); });
            });
    }

    // Percent-encodes UTF-8 text as an HTML form does: letters, digits and "*-._" stay, a space
    // becomes "+", every other byte "%XX".
    static std::string EscapeURL(std::string_view text);
    // The pairs as "key=value" joined with "&", keys and values escaped.
    static std::string EncodeForm(const Form& form);

private:
    HttpTransfer Transfer() const;
    static WebRequestResult ToResult(HttpOutcome outcome);

    HttpTransfer transfer_;
};

}  // namespace tessel
