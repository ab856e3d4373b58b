// Any answer as each transport reports it: a transport outcome and status code taken from the first
// bytes, the rest as the body. Whatever arrives, the listener's status and the envelope's members
// must agree with what the body is.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

#include "backend/HTTPClient.h"
#include "fuzz/Require.h"

namespace {

constexpr long kCodes[] = {0, 200, 201, 204, 301, 302, 304, 399, 400, 401, 404, 413, 500, 502, 503, 599};

// A failed outcome carries nothing of the envelope.
void RequireEmptyUnlessOK(const ResponseData& response) {
    Require(response.status == RequestStatus::OK || (response.result == 0 && !response.data));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    const long code = kCodes[data[0] & 0x0f];
    const auto outcome = static_cast<tessel::WebRequestResult::Result>((data[0] >> 4) & 0x03);
    const bool answered = (data[0] & 0x40) != 0;
    const bool bodyRead = (data[0] & 0x80) != 0;
    const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    const bool isJSON = nlohmann::json::accept(body);

    ResponseData direct;
    Require(HTTPClient::ParseJSONResponse(body, direct) == isJSON);

    tessel::WebRequestResult engine;
    engine.result = outcome;
    engine.responseCode = code;
    engine.text = body;
    const ResponseData fromEngine = HTTPClient::EngineResponse(engine);
    RequireEmptyUnlessOK(fromEngine);
    if (outcome == tessel::WebRequestResult::Result::Success && code < 300 && !body.empty()) {
        Require((fromEngine.status == RequestStatus::OK) == isJSON);
    }
    if (outcome != tessel::WebRequestResult::Result::Success) {
        Require(fromEngine.status != RequestStatus::OK);
    }

    tessel::AsyncHttpResult async;
    async.answered = answered;
    async.statusCode = code;
    if (bodyRead) {
        async.body = body;
    }
    const ResponseData fromAsync = HTTPClient::AsyncResponse(async);
    RequireEmptyUnlessOK(fromAsync);
    Require((fromAsync.status == RequestStatus::OK) == (answered && code == 200 && bodyRead && isJSON));
    if (fromAsync.status == RequestStatus::OK) {
        Require(fromAsync.result == direct.result && fromAsync.data == direct.data);
    }
    return 0;
}
