#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frame/OrderedMap.h"

// The parameters of a backend request: text pairs kept in insertion order.
class RequestData : public Vare::OrderedMap<std::string> {
public:
    // The pairs as key=value joined with "&", unencoded; absent when there are none.
    std::optional<std::string> CreateQueryString() const;
    // What the log shows of the request: CreateQueryString.
    std::optional<std::string> queryString() const { return CreateQueryString(); }

    // Sent as request headers on either transport, never in the address, the body or the log.
    std::vector<std::pair<std::string, std::string>> headers;
};
