#pragma once

#include "frame/EventHost.h"
#include "frame/PlayerEvent.h"

using PlayerEventHost = EventHost<PlayerEvent>;
