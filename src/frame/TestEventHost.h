#pragma once

#include "frame/EventHost.h"
#include "frame/TestEvent.h"

using TestEventHost = EventHost<TestEvent>;
