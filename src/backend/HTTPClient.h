#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "backend/RequestData.h"
#include "backend/RequestListener.h"
#include "backend/ResponseData.h"
#include "engine/net/AsyncHttpClient.h"
#include "engine/net/WebRequest.h"
#include "frame/VareBehavior.h"

// The client of the game's backend, on the globals object (G::O->HTTPClient). A request names an
// action (a script on the server), carries text pairs and a listener; the listener is called once
// on the main thread with the outcome, also when the request fails in any way, and not at all when
// its component is gone by then.
class HTTPClient : public VareBehavior {
public:
    // Base address of the backend, ending with "/". Empty: no backend, the game stays offline.
    std::string host;
    // Time limit of a request in seconds, held to 1..kMaxRequestSeconds (0 or less means the most).
    int32_t timeoutSeconds = 30;
    bool enableLog = true;
    // Send through the asynchronous client (GET) instead of the engine's web requests (POST).
    bool useAsyncHttp = false;
    // Created with the component when useAsyncHttp is set.
    std::unique_ptr<tessel::AsyncHttpClient> asyncClient;

    // No request may take longer than this, whatever timeoutSeconds says.
    static constexpr int32_t kMaxRequestSeconds = 120;
    // A longer response body is not read: the request ends as ServerNotResponding.
    static constexpr std::size_t kMaxResponseBytes = 256 * 1024;

    HTTPClient() = default;
    HTTPClient(std::string host, bool useAsyncHttp);

    // Creates asyncClient when useAsyncHttp is set.
    void Awake() override;

    // True when a backend is configured.
    bool IsConfigured() const { return !host.empty(); }

    // SendRequestAsync when useAsyncHttp, else SendRequestPOST. When the request cannot be started,
    // logs "!!!!!!!!!!!!!!!!!!!!" and the listener receives NoConnection on the next frame.
    void SendRequest(const std::string& method, const RequestData& requestData, RequestListener listener);
    // Form POST through the engine to host + method + ".php".
    void SendRequestPOST(const std::string& method, const RequestData& requestData, RequestListener listener);
    // GET through the engine to host + method + ".php?" + the encoded pairs.
    void SendRequestGET(const std::string& method, const RequestData& requestData, RequestListener listener);
    // GET through asyncClient; raises when there is none.
    void SendRequestAsync(const std::string& method, const RequestData& requestData,
                          RequestListener listener);

    // When enableLog: one line through print, the texts joined with ", " (absent shows as "null").
    void Log(const std::optional<std::string>& a, const std::optional<std::string>& b,
             const std::optional<std::string>& c) const;

    // Sets result and data from the envelope in body. False when the body is not JSON at all; a
    // body that reads as nothing (null) or has no such members leaves the response as it is.
    static bool ParseJSONResponse(const std::string& body, ResponseData& response);

    // The address of a GET: host + method + ".php?" + the pairs, keys and values percent-encoded.
    std::string GetAddress(const std::string& method, const RequestData& requestData) const;
    // The time limit a request actually gets.
    int32_t EffectiveTimeout() const;

    // The engine transport's outcome as the listener sees it.
    static ResponseData EngineResponse(const tessel::WebRequestResult& result);
    // The asynchronous transport's outcome as the listener sees it.
    static ResponseData AsyncResponse(const tessel::AsyncHttpResult& result);

private:
    void Send(const tessel::WebRequest& request, RequestListener listener);
    // Logs the engine transport's answer and calls the listener.
    void CompleteRequest(const tessel::WebRequestResult& result, const RequestListener& listener);
};
