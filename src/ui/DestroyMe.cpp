/*
 * Schedules the removal of the whole object once, at its start.
 */
#include "ui/DestroyMe.h"

#include "engine/core/Object.h"

void DestroyMe::Start() {
    Invoke("DestroyObject", timeToLive, [this] { tessel::Destroy(gameObject()); });
}
