#pragma once

#include <string>

// What a PlayerEvent reports.
enum class EventName { NewLevel = 0 };

std::string ToString(EventName name);
