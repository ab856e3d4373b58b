/*
 * Publishes the waking registry through two static references, so the latest one to wake wins, and
 * switches the save slot.
 */
#include "frame/Global.h"

#include "frame/G.h"

tessel::Ref<Global> Global::Objects;

void Global::Awake() {
    G::O = this;
    Objects = this;
}

void Global::SetFactoryNumber(int32_t factoryID) {
    // Postfix and number change together: 3 gives "_3" and 3.
    if (factoryID != 0) {
        gamePostfix = "_" + std::to_string(factoryID);
        factoryNumber = factoryID;
    } else {
        gamePostfix.clear();
        factoryNumber = 0;
    }
}
