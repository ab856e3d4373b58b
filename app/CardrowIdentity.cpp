#include "app/CardrowIdentity.h"

namespace cardrow {

tessel::ApplicationIdentity CardrowIdentity() {
    tessel::ApplicationIdentity identity;
    identity.name = "cardrow";
    identity.version = CARDROW_VERSION;
    // Players' device ids are derived with this salt: it never changes.
    identity.deviceIdSalt = "cardrow/device-id/v1\n";
    identity.fontVariable = "CARDROW_FONT";
    return identity;
}

}  // namespace cardrow
