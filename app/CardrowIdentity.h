#pragma once

#include "engine/platform/ApplicationIdentity.h"

namespace cardrow {

// Cardrow's name, version, device-id salt and font variable, for Application::SetIdentity.
tessel::ApplicationIdentity CardrowIdentity();

}  // namespace cardrow
