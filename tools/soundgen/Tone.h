#pragma once

#include <vector>

#include "Signal.h"

namespace soundgen {

// One sine component of a tone: a multiple of its frequency, a level, and a decay time constant
// of its own (0: it lasts as long as the tone).
struct Partial {
    double ratio = 1.0;
    double level = 1.0;
    double decay = 0.0;
};

// A note made of partials under one envelope: a raised-cosine attack, an exponential decay, a
// hold, then a raised-cosine release to silence.
struct Tone {
    double frequency = 440.0;
    double start = 0.0;  // seconds
    double attack = 0.005;
    double hold = 0.0;  // after the attack, before the release
    double release = 0.05;
    double decay = 0.0;  // time constant of the whole tone; 0: none
    double level = 1.0;
    double pan = 0.0;           // -1 left to 1 right, for stereo signals
    double vibratoDepth = 0.0;  // relative frequency swing
    double vibratoRate = 5.0;
    double vibratoDelay = 0.2;  // seconds before the vibrato sets in
    double glideFrom = 1.0;     // starting frequency ratio, gliding to 1 over the attack and hold
    std::vector<Partial> partials{{1.0, 1.0, 0.0}};

    double length() const { return attack + hold + release; }
};

enum class Placement { Clip, Wrap };

// Adds the tone into the signal. Wrap lets the part that runs past the end continue from the
// start, so that a signal meant to loop has no seam; Clip cuts it.
void AddTone(Signal& out, const Tone& tone, Placement placement);

// sin(2π·phase) from a table; phase in turns.
double SineTurns(double phase);

}  // namespace soundgen
