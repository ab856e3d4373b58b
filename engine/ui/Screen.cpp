/*
 * Keeps the target's size in two file-wide integers, 1920 by 1080 until SetSize replaces them and
 * never below 1.
 */
#include "engine/ui/Screen.h"

#include <algorithm>

namespace tessel {

namespace {
int screenWidth = 1920;
int screenHeight = 1080;
}  // namespace

int Screen::width() {
    return screenWidth;
}

int Screen::height() {
    return screenHeight;
}

void Screen::SetSize(int width, int height) {
    screenWidth = std::max(width, 1);
    screenHeight = std::max(height, 1);
}

}  // namespace tessel
