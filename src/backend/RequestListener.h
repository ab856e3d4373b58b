#pragma once

#include <functional>
#include <utility>

#include "backend/ResponseData.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// The callback of a backend request: the asking component and what to call on it. The call is
// dropped quietly when the component is gone by the time the answer arrives.
struct RequestListener {
    tessel::Ref<tessel::Component> target;
    std::function<void(const ResponseData&)> method;

    RequestListener() = default;
    RequestListener(tessel::Component& owner, std::function<void(const ResponseData&)> call)
        : target(&owner), method(std::move(call)) {}
};
