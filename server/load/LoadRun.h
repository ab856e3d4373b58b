#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "server/Storage.h"

namespace backend {

struct LoadSettings {
    int port = 0;
    std::string path = "/gateway.php";
    int clients = 16;
    int requests = 2000;  // in all, shared among the clients
    // Each client stops at this time even if its requests are not all sent.
    std::chrono::milliseconds limit{60000};
    // Time limit of one request: a connection, the request sent and its answer read.
    std::chrono::milliseconds requestLimit{20000};
};

struct LoadFigures {
    int64_t requests = 0;
    int64_t errors = 0;                 // no answer, or not the answer the request must get
    int64_t registered = 0;             // players the service gave an id
    std::vector<std::string> faults;    // the first few errors, described
    std::vector<double> latencies;      // milliseconds, one a request, sorted
    std::vector<PlayerReport> players;  // the last report accepted for each client's player
    double Percentile(double p) const;  // of the latencies; p in [0, 100]
};

// Many clients at once, half on kept-alive connections and half on a new connection a request,
// each registering a player and then sending reports through GET and POST. Its texts carry SQL,
// quotes, percent signs and form separators, which must be stored as sent; every fifth request
// is malformed or carries a value the service must refuse (NUL, control bytes, bytes that are not
// UTF-8, text over the limit) and must get 400. Each answer is checked whole.
class LoadRun {
public:
    static LoadFigures Run(const LoadSettings& settings);

    // The form-encoding of a text (every byte but letters, digits and "-._~" as %XX).
    static std::string Encoded(const std::string& text);
};

}  // namespace backend
