// The client's reading of an answer: the transports' outcomes and the backend's JSON envelope. Kept
// apart from the sending so that the reading can be exercised on its own (fuzz/).
#include "backend/HTTPClient.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

RequestStatus ErrorStatus(long code) {
    return code == 400   ? RequestStatus::BadRequest
           : code == 403 ? RequestStatus::Refused
                         : RequestStatus::ServerNotResponding;
}

}  // namespace

ResponseData HTTPClient::EngineResponse(const tessel::WebRequestResult& result) {
    using Result = tessel::WebRequestResult::Result;
    ResponseData response;
    switch (result.result) {
        case Result::ConnectionError:
            response.status = RequestStatus::NoConnection;
            break;
        case Result::ProtocolError:
            response.status = ErrorStatus(result.responseCode);
            break;
        case Result::DataProcessingError:
            response.status = RequestStatus::ServerNotResponding;
            break;
        case Result::Success:
            // A redirect is not followed, so it brings no answer of the backend.
            if (result.responseCode >= 300) {
                response.status = RequestStatus::ServerNotResponding;
            } else if (!result.text.empty() && !ParseJSONResponse(result.text, response)) {
                response = ResponseData{};
                response.status = RequestStatus::ServerNotResponding;
            }
            break;
    }
    return response;
}

ResponseData HTTPClient::AsyncResponse(const tessel::AsyncHttpResult& result) {
    ResponseData response;
    if (!result.answered) {
        response.status = RequestStatus::NoConnection;
    } else if (result.statusCode == 200) {
        if (!result.body || !ParseJSONResponse(*result.body, response)) {
            response = ResponseData{};
            response.status = RequestStatus::ServerNotResponding;
        }
    } else {
        response.status = ErrorStatus(result.statusCode);
    }
    return response;
}

bool HTTPClient::ParseJSONResponse(const std::string& body, ResponseData& response) {
    const nlohmann::json document = nlohmann::json::parse(body, nullptr, false);
    if (document.is_discarded()) {
        return false;
    }
    if (!document.is_object()) {
        return true;
    }
    for (const auto& [key, value] : document.items()) {
        if (key == "result") {
            // An integer value; a fraction is cut, anything else or out of range reads as 0.
            if (value.is_number()) {
                const double number = std::trunc(value.get<double>());
                const bool inRange = number >= std::numeric_limits<int32_t>::min() &&
                                     number <= std::numeric_limits<int32_t>::max();
                response.result = inRange ? static_cast<int32_t>(number) : 0;
            }
        } else if (key == "data") {
            response.data = value.is_string() ? value.get<std::string>() : std::string();
        }
    }
    return true;
}
