#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "server/Storage.h"

namespace backend {

struct LoadSettings {
    int port = 0;
    // Copies of the service on one storage: client c goes to ports[c % size]; port when empty.
    std::vector<int> ports;
    std::string path = "/gateway.php";
    int clients = 16;
    int requests = 2000;  // in all, shared among the clients
    // Each client stops at this time even if its requests are not all sent.
    std::chrono::milliseconds limit{60000};
    // Time limit of one request: a connection, the request sent and its answer read.
    std::chrono::milliseconds requestLimit{20000};
    // Hostile clients running meanwhile against the first port: connections that send one header
    // line a second and never finish (from addresses 127.0.1.x, 50 an address, opened again when
    // dropped), and connections that send 8 KB header lines without end (127.0.2.x).
    int slowClients = 0;
    int floods = 0;
};

struct LoadFigures {
    int64_t requests = 0;
    int64_t errors = 0;                 // no answer, or not the answer the request must get
    int64_t registered = 0;             // players the service gave an id
    std::vector<std::string> faults;    // the first few errors, described
    std::vector<double> latencies;      // milliseconds, one a request, sorted
    std::vector<PlayerReport> players;  // the last report accepted for each client's player
    double seconds = 0;                 // the run's wall time
    double Percentile(double p) const;  // of the latencies; p in [0, 100]
};

// Many clients at once, half on kept-alive connections and half on a new connection a request,
// each registering a player and then sending reports through GET and POST. Its texts carry SQL,
// quotes, percent signs and form separators, which must be stored as sent; every fifth request
// is malformed or carries a value the service must refuse (NUL, control bytes, bytes that are not
// UTF-8, text over the limit) and must get 400. Each answer is checked whole. Hostile clients, when
// asked for, run beside them and count for nothing.
class LoadRun {
public:
    static LoadFigures Run(const LoadSettings& settings);

    // The form-encoding of a text (every byte but letters, digits and "-._~" as %XX).
    static std::string Encoded(const std::string& text);
};

}  // namespace backend
