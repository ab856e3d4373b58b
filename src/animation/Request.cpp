/*
 * Recycles easing records through a last in, first out pool, so returned records are reused before
 * new ones are allocated.
 */
#include "animation/Request.h"

namespace Easing {

std::vector<std::unique_ptr<Request>> Request::Stack;

std::unique_ptr<Request> Request::New() {
    if (Stack.empty()) {
        return std::make_unique<Request>();
    }
    std::unique_ptr<Request> request = std::move(Stack.back());
    // Moving out left a null entry here; drop it.
    Stack.pop_back();
    return request;
}

void Request::Return(std::unique_ptr<Request> request) {
    if (request) {
        Stack.push_back(std::move(request));
    }
}

}  // namespace Easing
