#pragma once

#include "engine/core/Ref.h"

class Global;

// The static access point of the registry.
class G {
public:
    G() = delete;

    // The registry of the running application; empty until the globals scene has created it.
    static tessel::Ref<Global> O;
};
