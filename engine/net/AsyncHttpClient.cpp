/*
 * Turns a worker's outcome into the client's result; an oversized body still counts as answered
 * but is left absent, so partial bytes do not pass for a whole answer.
 */
#include "engine/net/AsyncHttpClient.h"

namespace tessel {

AsyncHttpResult AsyncHttpClient::ToResult(HttpOutcome outcome) {
    AsyncHttpResult result;
    result.statusCode = outcome.statusCode;
    result.error = std::move(outcome.error);
    if (outcome.kind == HttpOutcomeKind::Answered) {
        result.answered = true;
        result.body = std::move(outcome.body);
    } else if (outcome.kind == HttpOutcomeKind::BodyTooLarge) {
        result.answered = true;
    }
    return result;
}

}  // namespace tessel
