#pragma once

#include <string>

// The text with the value of every "secret" it holds (a form's secret=..., a JSON member, escaped
// or not) replaced by "***", so that a log line never shows the player's secret.
std::string MaskSecrets(const std::string& text);
