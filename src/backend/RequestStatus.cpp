/*
 * Maps each request outcome to the fixed text of its enumerator; a number outside the enumeration
 * falls past the switch and gives "Unknown".
 */
#include "backend/RequestStatus.h"

const char* RequestStatusName(RequestStatus status) {
    switch (status) {
        case RequestStatus::OK:
            return "OK";
        case RequestStatus::NoConnection:
            return "NoConnection";
        case RequestStatus::ServerNotResponding:
            return "ServerNotResponding";
        case RequestStatus::BadRequest:
            return "BadRequest";
        case RequestStatus::Refused:
            return "Refused";
    }
    return "Unknown";
}
