// Any request to the backend's gateway, as the pairs of a form ("name=value&name=value"), on a
// fresh SQLite storage. The answer is 200, 400, 403 (a report without the player's secret) or 500
// and always a JSON envelope.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/Require.h"
#include "server/Gateway.h"
#include "server/SqliteStorage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static backend::SqliteStorage storage(":memory:");
    static backend::Gateway gateway(storage);
    const std::string text(reinterpret_cast<const char*>(data), size);
    backend::Gateway::Parameters parameters;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('&', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string pair = text.substr(start, end - start);
        const std::size_t equals = pair.find('=');
        parameters.emplace_back(pair.substr(0, equals),
                                equals == std::string::npos ? "" : pair.substr(equals + 1));
        start = end + 1;
    }
    const backend::GatewayAnswer answer = gateway.Handle(parameters);
    Require(answer.status == 200 || answer.status == 400 || answer.status == 403 || answer.status == 500);
    Require(nlohmann::json::accept(answer.body));
    return 0;
}
