#pragma once

#include "Signal.h"

namespace soundgen {

// The game's sound effects, mono, before their levels are matched.
Signal Click();        // a drag ended: a soft, dry tick
Signal Button();       // a button pressed: a short, round tick
Signal DominoClick();  // a card laid on the table: a soft snap
Signal Coin();         // a balance changed: a bright two-note chime
Signal Aplo();         // a round or the game ended: a short fanfare

}  // namespace soundgen
