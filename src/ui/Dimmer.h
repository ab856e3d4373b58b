#pragma once

#include "engine/core/Behaviour.h"

// Marks the dimming backdrop of a window; it has no behaviour of its own.
class Dimmer : public tessel::Behaviour {};
