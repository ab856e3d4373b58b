/*
 * Composes two looping stereo tracks from lists of chords. Each track function fills a Style and
 * hands it to Render, which sizes the buffer to whole bars, lays pad, bass, arpeggio and melody
 * into it bar by bar with wrapping tones, and runs the echo over the finished mix. The random
 * choices of a track come from one seeded Noise drawn in a fixed order, so adding, dropping or
 * moving a draw changes everything chosen after it.
 */
#include "Music.h"

#include <cmath>
#include <string>
#include <vector>

#include "Tone.h"

namespace soundgen {

namespace {

struct Chord {
    int bass;                // MIDI note of the root, low
    std::vector<int> notes;  // the voicing of the pad, middle register
};

// The voicings lie close together so that the pad moves little between bars: C and Am share 60 and
// 64. The arpeggio and the melody take their notes from these same lists, raised by octaves.
const Chord C{36, {60, 64, 67}};
const Chord Am{45, {57, 60, 64}};
const Chord F{41, {57, 60, 65}};
const Chord G{43, {55, 59, 62}};
const Chord Em{40, {55, 59, 64}};
const Chord Dm{38, {57, 62, 65}};

// melodyBars runs alongside bars, one flag for each; a bar past the end of the flags gets no
// melody.
struct Style {
    double tempo;  // beats a minute
    int beatsPerBar;
    std::vector<Chord> bars;
    int arpeggioPerBeat;  // arpeggio notes a beat
    std::vector<bool> melodyBars;
    uint32_t seed;
};

Tone Pad(int midi, double start, double bar, double pan) {
    Tone t;
    t.frequency = NoteFrequency(midi);
    t.start = start;
    t.attack = 0.9;
    // Attack and hold together fill the bar exactly, so the release of 1.6 s fades under the next
    // chord. A bar must last longer than 0.9 s, or the hold turns negative.
    t.hold = bar - 0.9;
    t.release = 1.6;
    t.level = 0.1;
    t.pan = pan;
    t.partials = {{1.0, 1.0, 0.0}, {2.0, 0.18, 0.0}, {3.0, 0.05, 0.0}};
    return t;
}

// Here `beats` is a count and `beat` the seconds of one. Two beats at 70 a minute hold for 2 *
// 0.857 * 0.8 = 1.37 s. The upper partials die away sooner than the whole tone, so the note
// darkens as it rings.
Tone Bass(int midi, double start, double beats, double beat) {
    Tone t;
    t.frequency = NoteFrequency(midi);
    t.start = start;
    t.attack = 0.02;
    t.hold = beats * beat * 0.8;
    t.release = 0.4;
    t.decay = 2.5;
    t.level = 0.32;
    t.partials = {{1.0, 1.0, 0.0}, {2.0, 0.25, 0.8}, {3.0, 0.06, 0.4}};
    return t;
}

// A soft electric-piano-like pluck.
Tone Pluck(int midi, double start, double pan, double level) {
    Tone t;
    t.frequency = NoteFrequency(midi);
    t.start = start;
    t.attack = 0.006;
    t.hold = 0.9;
    t.release = 0.6;
    // With this time constant the note has sunk to roughly a quarter of its level when the release
    // begins.
    t.decay = 0.7;
    t.level = level;
    t.pan = pan;
    t.partials = {{1.0, 1.0, 0.0}, {2.0, 0.3, 0.25}, {3.0, 0.1, 0.12}, {4.0, 0.04, 0.06}};
    return t;
}

// A breathy, flute-like line note.
Tone Lead(int midi, double start, double length) {
    Tone t;
    t.frequency = NoteFrequency(midi);
    t.start = start;
    t.attack = 0.08;
    // The attack counts as part of the length; the lower bound keeps the hold positive for very
    // short notes.
    t.hold = std::max(0.05, length - 0.08);
    t.release = 0.35;
    t.level = 0.16;
    t.pan = 0.15;
    t.vibratoDepth = 0.0025;
    t.vibratoRate = 4.8;
    t.vibratoDelay = 0.3;
    t.partials = {{1.0, 1.0, 0.0}, {2.0, 0.12, 0.0}, {3.0, 0.04, 0.0}};
    return t;
}

// A stereo echo run around the loop twice, so that the echoes of the end fall on the start.
void AddEcho(Signal& s, double delay, double feedback, double mix) {
    const long frames = s.frames();
    const long d = Frames(delay);
    // The echo reads from an untouched copy, since s.samples is overwritten only at the end.
    const std::vector<double> dry = s.samples;
    std::vector<double> wet(dry.size(), 0.0);
    // On the first pass the frames before d read the end of wet, which is still silent. The later
    // passes find there what the pass before left, so the feedback carries across the loop point.
    for (int pass = 0; pass < 3; ++pass) {
        for (long n = 0; n < frames; ++n) {
            // Adding frames keeps the remainder from going negative while d is no longer than the
            // loop: with 10 frames, n = 1 and d = 3 read frame 8.
            const long from = (n - d + frames) % frames;
            // Channels cross over, so the echo moves from side to side.
            wet[2 * n] = dry[2 * from + 1] * 0.5 + wet[2 * from + 1] * feedback;
            wet[2 * n + 1] = dry[2 * from] * 0.5 + wet[2 * from] * feedback;
        }
    }
    for (size_t i = 0; i < dry.size(); ++i) {
        s.samples[i] = dry[i] + mix * wet[i];
    }
}

Signal Render(const Style& style) {
    const double beat = 60.0 / style.tempo;
    const double bar = beat * style.beatsPerBar;
    Signal s;
    s.channels = 2;
    // Two samples a frame. The length is a whole number of bars, which keeps the beat steady when
    // the loop starts over.
    s.samples.assign(static_cast<size_t>(2 * Frames(bar * style.bars.size())), 0.0);
    Noise random(style.seed);
    // The last melody note, kept across bars so that the line picks up near where it stopped.
    int lead = 76;
    for (size_t b = 0; b < style.bars.size(); ++b) {
        const Chord& chord = style.bars[b];
        const double at = bar * b;
        for (size_t i = 0; i < chord.notes.size(); ++i) {
            const double pan =
                chord.notes.size() > 1 ? -0.5 + static_cast<double>(i) / (chord.notes.size() - 1) : 0;
            AddTone(s, Pad(chord.notes[i], at, bar, pan), Placement::Wrap);
        }
        // A bar of more than three beats gets the root for two beats and then the note seven
        // semitones up, a fifth; a shorter one holds the root for three beats.
        AddTone(s, Bass(chord.bass, at, style.beatsPerBar > 3 ? 2 : 3, beat), Placement::Wrap);
        if (style.beatsPerBar > 3) {
            AddTone(s, Bass(chord.bass + 7, at + 2 * beat, 2, beat), Placement::Wrap);
        }
        // Arpeggio over the chord an octave up: up and down, now and then a note left out.
        const int steps = style.beatsPerBar * style.arpeggioPerBeat;
        std::vector<int> tones = chord.notes;
        tones.push_back(chord.notes[0] + 12);
        for (int k = 0; k < steps; ++k) {
            // The cycle leaves out the repeat of both end notes. Four tones give a cycle of 6, so
            // k = 0 to 7 plays 0, 1, 2, 3, 2, 1, 0, 1.
            const int cycle = static_cast<int>(2 * tones.size() - 2);
            const int place = k % cycle;
            const int index = place < static_cast<int>(tones.size()) ? place : cycle - place;
            // The first note of a bar is never dropped, and because of the short circuit it takes
            // no random draw either.
            if (k > 0 && random.Below(100) < 15) {
                continue;
            }
            const double level = (k % style.arpeggioPerBeat == 0 ? 0.16 : 0.11);
            const double pan = -0.6 + 1.2 * index / (tones.size() - 1.0);
            AddTone(s, Pluck(tones[index] + 12, at + k * beat / style.arpeggioPerBeat, pan, level),
                    Placement::Wrap);
        }
        // A slow line on chosen bars: chord tones on the strong beats, moving by small steps.
        if (b < style.melodyBars.size() && style.melodyBars[b]) {
            // The step is drawn after each note: one beat in a third of the cases, otherwise two.
            for (int k = 0; k < style.beatsPerBar; k += (random.Below(3) == 0 ? 1 : 2)) {
                std::vector<int> candidates;
                for (int note : chord.notes) {
                    for (int octave : {12, 24}) {
                        // Keeps leaps to five semitones at most. From 76 over C, the candidates
                        // are 72, 76 and 79; if a chord offers none, the former note is played
                        // again.
                        if (std::abs(note + octave - lead) <= 5) {
                            candidates.push_back(note + octave);
                        }
                    }
                }
                if (!candidates.empty()) {
                    lead = candidates[random.Below(static_cast<int>(candidates.size()))];
                }
                // Cut at the bar line. When the next step is a single beat, a note of two beats
                // overlaps the one after it.
                const int length = std::min(2, style.beatsPerBar - k);
                AddTone(s, Lead(lead, at + k * beat, length * beat * 0.95), Placement::Wrap);
            }
        }
    }
    // Has to come after all the tones, as it works on the mix. Three quarters of a beat puts the
    // echoes between the beats.
    AddEcho(s, beat * 0.75, 0.35, 0.3);
    return s;
}

}  // namespace

// Twenty bars of four beats at 70 a minute make about 68.6 s. A change to bars needs the same
// change in melodyBars, or the melody shifts against the chords.
Signal MorningTrack() {
    Style style;
    style.tempo = 70;
    style.beatsPerBar = 4;
    style.bars = {C, Am, F, G, C, Em, F, G, Am, F, C, G, F, G, C, C, Am, F, G, C};
    style.arpeggioPerBeat = 2;
    style.melodyBars = {false, false, false, false, true, true, true, true, false, false,
                        false, false, true,  true,  true, true, true, true, true,  false};
    style.seed = 1234;
    return Render(style);
}

// Twenty-two bars of three one-second beats make 66 s.
Signal EveningTrack() {
    Style style;
    style.tempo = 60;
    style.beatsPerBar = 3;
    style.bars = {Am, F, C, G, Am, Dm, Em, Am, F, G, C, Am, Dm, Em, Am, Am, F, G, Em, Am, Dm, Am};
    style.arpeggioPerBeat = 2;
    style.melodyBars = {false, false, false, false, true, true, true, true, false, false, false,
                        false, true,  true,  true,  true, true, true, true, true,  false, false};
    style.seed = 4321;
    return Render(style);
}

}  // namespace soundgen
