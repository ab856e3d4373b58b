#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "backend/RequestStatus.h"

// The outcome of a backend request as its listener receives it.
struct ResponseData {
    RequestStatus status = RequestStatus::OK;
    // The envelope's "result"; 0 when absent.
    int32_t result = 0;
    // The envelope's "data" as text; absent when there is none.
    std::optional<std::string> data;
};
