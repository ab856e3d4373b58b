/*
 * Sends named actions to the backend and hands each outcome to a listener. SendRequest chooses
 * between the engine's form POST and the asynchronous GET. Both paths capture a weak reference to
 * the client, convert the transport's result to a ResponseData and call the listener. Awake must
 * run before an asynchronous request, because it creates that client. The direct send methods
 * throw when no host is set, whereas SendRequest turns a failure to start into a NoConnection
 * answer.
 */
#include "backend/HTTPClient.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

#include "backend/SecretMask.h"
#include "engine/core/Debug.h"
#include "engine/core/MainThread.h"

namespace {

// A listener may come without a method; the outcome is then dropped.
void CallListener(const RequestListener& listener, const ResponseData& response) {
    if (listener.method) {
        listener.method(response);
    }
}

// Turns an empty error text into an absent one, so the log shows "null" instead of a blank.
std::optional<std::string> Present(const std::string& text) {
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

}  // namespace

HTTPClient::HTTPClient(std::string host, bool useAsyncHttp)
    : host(std::move(host)), useAsyncHttp(useAsyncHttp) {}

void HTTPClient::Awake() {
    // The choice and the limits are read once here. Setting useAsyncHttp later leaves asyncClient
    // empty and makes SendRequestAsync throw, and a later change of timeoutSeconds reaches only
    // the engine requests.
    if (useAsyncHttp) {
        asyncClient = std::make_unique<tessel::AsyncHttpClient>();
        asyncClient->timeoutSeconds = EffectiveTimeout();
        asyncClient->maxBodyBytes = kMaxResponseBytes;
    }
}

int32_t HTTPClient::EffectiveTimeout() const {
    // For example, 0 gives 120, 30 stays 30 and 500 gives 120.
    return timeoutSeconds < 1 ? kMaxRequestSeconds : std::min(timeoutSeconds, kMaxRequestSeconds);
}

void HTTPClient::Log(const std::optional<std::string>& a, const std::optional<std::string>& b,
                     const std::optional<std::string>& c) const {
    if (enableLog) {
        // Queries and answer bodies pass through here, so each text is masked before it is
        // printed. An absent text stays absent.
        const auto masked = [](const std::optional<std::string>& text) {
            return text ? std::optional<std::string>(MaskSecrets(*text)) : std::nullopt;
        };
        print(masked(a), masked(b), masked(c));
    }
}

void HTTPClient::SendRequest(const std::string& method, const RequestData& requestData,
                             RequestListener listener) {
    try {
        // The listener is passed on as a copy, because the handler below still needs it if sending
        // throws.
        if (useAsyncHttp) {
            SendRequestAsync(method, requestData, listener);
        } else {
            SendRequestPOST(method, requestData, listener);
        }
    } catch (...) {
        tessel::Debug::Log("!!!!!!!!!!!!!!!!!!!!");
        ResponseData failed;
        failed.status = RequestStatus::NoConnection;
        // Posted instead of called directly, so the listener never runs inside the caller's own
        // SendRequest call.
        tessel::MainThread::Post(listener.target,
                                 [listener, failed](tessel::Component&) { CallListener(listener, failed); });
    }
}

void HTTPClient::SendRequestPOST(const std::string& method, const RequestData& requestData,
                                 RequestListener listener) {
    if (!IsConfigured()) {
        throw std::logic_error("No backend address");
    }
    const std::string address = host + method + ".php";
    Log("REQUEST: " + address, requestData.queryString(), "");
    // The pairs form the request body; the headers are kept apart from them and set one by one
    // below.
    tessel::WebRequest::Form form(requestData.begin(), requestData.end());
    tessel::WebRequest request = tessel::WebRequest::Post(address, form);
    for (const auto& [name, value] : requestData.headers) {
        request.SetRequestHeader(name, value);
    }
    Send(request, std::move(listener));
}

void HTTPClient::SendRequestGET(const std::string& method, const RequestData& requestData,
                                RequestListener listener) {
    if (!IsConfigured()) {
        throw std::logic_error("No backend address");
    }
    // The address is logged without its query, and the pairs follow as a text of their own.
    Log("REQUEST: " + host + method + ".php?", requestData.queryString(), "");
    tessel::WebRequest request = tessel::WebRequest::Get(GetAddress(method, requestData));
    for (const auto& [name, value] : requestData.headers) {
        request.SetRequestHeader(name, value);
    }
    Send(request, std::move(listener));
}

// Both engine methods end here, so the limits below hold for POST and GET alike. They are set on a
// copy, as the prepared request is const.
void HTTPClient::Send(const tessel::WebRequest& prepared, RequestListener listener) {
    tessel::WebRequest request = prepared;
    request.useHttpContinue = false;
    // With no redirects followed, a 3xx answer arrives as it is, and EngineResponse reports it as
    // ServerNotResponding.
    request.redirectLimit = 0;
    request.timeout = EffectiveTimeout();
    request.maxBodyBytes = kMaxResponseBytes;
    // The client may be destroyed before the answer comes. A captured raw pointer would then
    // dangle, while this reference yields null and the listener is still served, only without the
    // log line.
    tessel::Ref<HTTPClient> self(this);
    request.SendWebRequest(listener.target,
                           [self, listener](tessel::Component&, const tessel::WebRequestResult& result) {
                               if (HTTPClient* client = self.get()) {
                                   client->CompleteRequest(result, listener);
                               } else {
                                   CallListener(listener, EngineResponse(result));
                               }
                           });
}

void HTTPClient::CompleteRequest(const tessel::WebRequestResult& result, const RequestListener& listener) {
    // The raw body is logged before it is interpreted, so an answer that cannot be parsed shows up
    // too.
    Log("REQUEST RESPONSE: " + std::to_string(result.responseCode), Present(result.error), result.text);
    CallListener(listener, EngineResponse(result));
}

void HTTPClient::SendRequestAsync(const std::string& method, const RequestData& requestData,
                                  RequestListener listener) {
    if (!asyncClient) {
        throw std::logic_error("No asynchronous HTTP client");
    }
    if (!IsConfigured()) {
        throw std::logic_error("No backend address");
    }
    Log("REQUEST SENT: " + host + method, requestData.queryString(), "");
    tessel::Ref<HTTPClient> self(this);
    asyncClient->GetAsync(
        GetAddress(method, requestData), listener.target,
        [self, listener](tessel::Component&, const tessel::AsyncHttpResult& result) {
            // Read before logging, because the log line names the resulting status. Unlike the
            // engine path, it does not show the numeric code.
            const ResponseData response = AsyncResponse(result);
            if (HTTPClient* client = self.get()) {
                client->Log(std::string("REQUEST RESPONSE: ") + RequestStatusName(response.status),
                            result.body, "");
            }
            CallListener(listener, response);
        },
        requestData.headers);
}

// Method "gateway" with the pairs a=1 and b=2 gives host + "gateway.php?a=1&b=2"; without pairs
// the address ends in "?". Escaping keeps a "&" or "=" inside a value from splitting the pair.
std::string HTTPClient::GetAddress(const std::string& method, const RequestData& requestData) const {
    std::string address = host + method + ".php?";
    bool first = true;
    for (const auto& [key, value] : requestData) {
        address += (first ? "" : "&") + tessel::WebRequest::EscapeURL(key) + "=" +
                   tessel::WebRequest::EscapeURL(value);
        first = false;
    }
    return address;
}
