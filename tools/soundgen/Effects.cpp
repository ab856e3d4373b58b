#include "Effects.h"

#include <cmath>

#include "Tone.h"

namespace soundgen {

namespace {

Signal Silence(double seconds) {
    Signal s;
    s.channels = 1;
    s.samples.assign(static_cast<size_t>(Frames(seconds)), 0.0);
    return s;
}

// Band-passed noise under a fast attack and an exponential decay: the body of a tick or a snap.
void AddNoiseBurst(Signal& out, double start, double centre, double q, double attack, double decay,
                   double level, uint32_t seed) {
    Noise noise(seed);
    BandPass filter(centre, q);
    const long first = Frames(start);
    const long count = std::min(out.frames() - first, Frames(attack + 8 * decay));
    for (long n = 0; n < count; ++n) {
        const double t = static_cast<double>(n) / SampleRate;
        const double rise = t < attack ? 0.5 - 0.5 * std::cos(Pi * t / attack) : 1.0;
        const double fall = t < attack ? 1.0 : std::exp(-(t - attack) / decay);
        out.samples[first + n] += level * rise * fall * filter.Process(noise.Next());
    }
}

// The last few milliseconds fade to silence, whatever is still sounding.
void FadeOut(Signal& s, double seconds) {
    const long count = std::min(s.frames(), Frames(seconds));
    for (long n = 0; n < count; ++n) {
        const double x = static_cast<double>(n) / count;
        s.samples[s.samples.size() - 1 - n] *= 0.5 - 0.5 * std::cos(Pi * x);
    }
}

}  // namespace

Signal Click() {
    Signal s = Silence(0.07);
    AddNoiseBurst(s, 0.0, 3200, 1.2, 0.0008, 0.004, 1.0, 11);
    Tone body;
    body.frequency = 520;
    body.attack = 0.001;
    body.release = 0.03;
    body.decay = 0.008;
    body.level = 0.35;
    AddTone(s, body, Placement::Clip);
    FadeOut(s, 0.005);
    return s;
}

Signal Button() {
    Signal s = Silence(0.09);
    Tone tick;
    tick.frequency = 1250;
    tick.attack = 0.0015;
    tick.release = 0.06;
    tick.decay = 0.012;
    tick.partials = {{1.0, 1.0, 0.0}, {2.0, 0.25, 0.006}, {3.01, 0.08, 0.004}};
    AddTone(s, tick, Placement::Clip);
    AddNoiseBurst(s, 0.0, 4500, 1.5, 0.0005, 0.002, 0.25, 23);
    FadeOut(s, 0.005);
    return s;
}

Signal DominoClick() {
    Signal s = Silence(0.14);
    // The face meeting the table: a bright crack, then a duller one as the card settles.
    AddNoiseBurst(s, 0.0, 2400, 0.9, 0.0006, 0.0045, 1.0, 37);
    AddNoiseBurst(s, 0.0, 5200, 1.4, 0.0004, 0.0025, 0.45, 41);
    AddNoiseBurst(s, 0.011, 1800, 1.0, 0.0008, 0.004, 0.4, 43);
    // The table's body: a short low knock that falls in pitch, too short to be heard as a note.
    Tone knock;
    knock.frequency = 170;
    knock.glideFrom = 1.8;
    knock.attack = 0.0015;
    knock.hold = 0.01;
    knock.release = 0.05;
    knock.decay = 0.016;
    knock.level = 0.5;
    knock.partials = {{1.0, 1.0, 0.0}, {2.3, 0.3, 0.008}};
    AddTone(s, knock, Placement::Clip);
    FadeOut(s, 0.006);
    return s;
}

Signal Coin() {
    Signal s = Silence(0.75);
    // B5 then E6, bell-like: a slightly stretched series whose upper partials fade first.
    const int notes[] = {83, 88};
    const double starts[] = {0.0, 0.075};
    for (int i = 0; i < 2; ++i) {
        Tone chime;
        chime.frequency = NoteFrequency(notes[i]);
        chime.start = starts[i];
        chime.attack = 0.002;
        chime.hold = i == 0 ? 0.06 : 0.45;
        chime.release = i == 0 ? 0.04 : 0.2;
        chime.decay = i == 0 ? 0.08 : 0.22;
        chime.level = i == 0 ? 0.8 : 1.0;
        chime.partials = {{1.0, 1.0, 0.0}, {2.0, 0.35, 0.12}, {3.0, 0.15, 0.06}, {4.16, 0.08, 0.03}};
        AddTone(s, chime, Placement::Clip);
    }
    FadeOut(s, 0.01);
    return s;
}

Signal Aplo() {
    Signal s = Silence(1.55);
    // A rising C major arpeggio, then the chord held and let go: a brass-like tone whose upper
    // harmonics come in during the attack.
    auto brass = [](int midi, double start, double hold, double level) {
        Tone t;
        t.frequency = NoteFrequency(midi);
        t.start = start;
        t.attack = 0.025;
        t.hold = hold;
        t.release = 0.12;
        t.level = level;
        t.vibratoDepth = 0.003;
        t.vibratoRate = 5.5;
        t.vibratoDelay = 0.18;
        for (int k = 1; k <= 7; ++k) {
            t.partials.push_back({static_cast<double>(k), 1.0 / (k * k * 0.6 + 0.4), 0.0});
        }
        t.partials.erase(t.partials.begin());  // the default fundamental, replaced by k = 1 above
        return t;
    };
    const int arpeggio[] = {67, 72, 76};
    for (int i = 0; i < 3; ++i) {
        AddTone(s, brass(arpeggio[i], 0.13 * i, 0.07, 0.8), Placement::Clip);
    }
    for (int midi : {72, 76, 79, 84}) {
        Tone t = brass(midi, 0.4, 0.8, midi == 84 ? 0.5 : 0.6);
        t.release = 0.3;
        AddTone(s, t, Placement::Clip);
    }
    FadeOut(s, 0.02);
    return s;
}

}  // namespace soundgen
