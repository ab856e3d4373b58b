#pragma once

// Outcome of a backend request.
enum class RequestStatus {
    OK = 0,
    NoConnection = 1,
    ServerNotResponding = 2,
    BadRequest = 3,
    // The backend refused the request (HTTP 403): the player's secret or id is not one it knows.
    Refused = 4,
};

// "OK", "NoConnection", "ServerNotResponding", "BadRequest" or "Refused".
const char* RequestStatusName(RequestStatus status);
