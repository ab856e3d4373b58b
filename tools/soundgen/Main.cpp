// soundgen: writes the game's sound effects as 16-bit WAV files and its music as Ogg Vorbis.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Effects.h"
#include "Music.h"
#include "OggWriter.h"
#include "Signal.h"
#include "engine/audio/WavFile.h"

using namespace soundgen;

namespace {

// Effects share one loudness over the part that is heard; music sits lower, under them.
constexpr double EffectLevelDb = -18.0;
constexpr double MusicLevelDb = -21.0;
// A limit on the loudest sample that overrides both loudness targets: -3 dB is about 0.708 of full
// scale.
constexpr double PeakCeilingDb = -3.0;

// Vorbis quality of the music: about 110 kbit/s for stereo at 44.1 kHz.
constexpr float kMusicQuality = 0.3f;

struct Clip {
    std::string name;
    std::function<Signal()> render;
    bool music;
};

// Amplitude, not power, hence the 20: -18 dB gives about 0.126 and -21 dB about 0.089.
double FromDb(double db) {
    return std::pow(10.0, db / 20.0);
}

}  // namespace

int main(int argc, char** argv) {
    std::string out;
    // The bound leaves room for a value after the flag, so a trailing --out is ignored and ends in
    // the usage text unless an earlier one was given; of several, the last wins.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--out") {
            out = argv[i + 1];
        }
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: soundgen --out FOLDER\n");
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    const std::vector<Clip> clips = {
        {"click", Click, false},         {"button", Button, false}, {"domino_click", DominoClick, false},
        {"coin", Coin, false},           {"aplo", Aplo, false},     {"music_1", MorningTrack, true},
        {"music_2", EveningTrack, true},
    };
    for (const auto& clip : clips) {
        Signal s = clip.render();
        // Effects are measured by their sounding part alone, since a quiet tail would pull the
        // plain mean down and make the clip too loud.
        const double measured = clip.music ? s.Rms() : s.ActiveRms();
        double gain = FromDb(clip.music ? MusicLevelDb : EffectLevelDb) / measured;
        // The smaller gain wins, so a clip with high peaks stays under its loudness target: an
        // effect measured at 0.05 with peak 0.9 asks for 2.52, but the ceiling allows 0.787.
        gain = std::min(gain, FromDb(PeakCeilingDb) / s.Peak());
        s.Scale(gain);
        std::string error;
        const std::string path = out + "/" + clip.name + (clip.music ? ".ogg" : ".wav");
        const bool written = clip.music
                                 ? WriteOgg(path, SampleRate, s.channels, s.ToPcm16(), kMusicQuality, error)
                                 : tessel::WavFile::Write(path, SampleRate, s.channels, s.ToPcm16(), error);
        if (!written) {
            std::fprintf(stderr, "soundgen: %s\n", error.c_str());
            return 1;
        }
        // Measured again after scaling, so the line shows the levels as written.
        std::printf("%-13s %6.2f s  peak %6.1f dBFS  rms %6.1f dBFS  heard rms %6.1f dBFS\n",
                    clip.name.c_str(), static_cast<double>(s.frames()) / SampleRate, Dbfs(s.Peak()),
                    Dbfs(s.Rms()), Dbfs(s.ActiveRms()));
    }
    return 0;
}
