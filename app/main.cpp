/*
 * Logs the program's name and exits with code 0.
 */
#include "engine/core/Debug.h"

int main() {
    tessel::Debug::Log("cardrow");
    return 0;
}
