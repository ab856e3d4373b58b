#pragma once

// Outcome of a backend request.
enum class RequestStatus {
    OK = 0,
    NoConnection = 1,
    ServerNotResponding = 2,
    BadRequest = 3,
};

// "OK", "NoConnection", "ServerNotResponding" or "BadRequest".
const char* RequestStatusName(RequestStatus status);
