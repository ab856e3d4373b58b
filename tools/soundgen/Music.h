#pragma once

#include "Signal.h"

namespace soundgen {

// Calm background tracks, stereo, each a whole number of bars long and rendered as a loop: every
// note and echo that runs past the end sounds on from the start, so the end meets the start with
// no seam.
Signal MorningTrack();  // C major, 70 beats a minute, four beats a bar
Signal EveningTrack();  // A minor, 60 beats a minute, three beats a bar

}  // namespace soundgen
