#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace tessel {

enum class HttpMethod { Get, Post };

// One HTTP transfer as the worker runs it.
struct HttpTransfer {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    // Sent as the body of a POST, with contentType.
    std::string body;
    std::string contentType;
    // Sent as request headers, in this order.
    std::vector<std::pair<std::string, std::string>> headers;
    // The whole transfer, connecting included, must end within this; at least 1 second.
    int timeoutSeconds = 30;
    // Redirects followed; 0 hands a redirect answer over as it is.
    int redirectLimit = 0;
    // Ask for "100 Continue" before a POST body.
    bool expectContinue = false;
    // A longer response body ends the transfer as BodyTooLarge.
    std::size_t maxBodyBytes = 1 << 20;
};

enum class HttpOutcomeKind {
    Answered,       // the server sent a whole answer (any status)
    ConnectFailed,  // no connection: name resolution, refused, unreachable
    TimedOut,       // the time limit passed before the answer was complete
    BodyTooLarge,   // the server answered with a body over maxBodyBytes
    Failed,         // any other transport error (bad address, broken answer, ...)
    Aborted,        // the worker was shut down first
};

// How a transfer ended.
struct HttpOutcome {
    HttpOutcomeKind kind = HttpOutcomeKind::Failed;
    // HTTP status of the answer; 0 when none arrived.
    long statusCode = 0;
    // The body as far as it was received.
    std::string body;
    // The transport's error text; empty when the transfer succeeded.
    std::string error;
};

}  // namespace tessel
