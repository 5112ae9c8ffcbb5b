// soundtrack_bands FILE.mp3 [FROM TO]: plays the file through the music
// analysis on the pull sink at 60 frames per second, as the show runs it, and
// prints for each of the 32 bands, over the frames from FROM to TO seconds
// (default 0 to 71): its least, 10th percentile, median, 90th percentile and
// largest value, the spread between the two percentiles, and the share of
// frames in which it sits at its top (128/127). A measuring tool for the
// soundtrack; not run by the build.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "audio/analysis.h"
#include "audio/soundtrack.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: soundtrack_bands FILE.mp3 [FROM TO]\n");
        return 2;
    }
    const double from = argc == 4 ? std::atof(argv[2]) : 0, to = argc == 4 ? std::atof(argv[3]) : 71;
    sound::SelectOutput(sound::Output::pullSink);
    if (!sound::Init(-1, 44100, 0, nullptr)) return 1;
    soundtrackStream = sound::StreamCreateFile(argv[1]);
    if (!soundtrackStream) {
        std::fprintf(stderr, "soundtrack_bands: cannot open %s\n", argv[1]);
        return 1;
    }
    PlaySoundtrack();
    std::vector<float> values[32];
    MusicAnalysis music{};
    for (int frame = 1; frame <= int(to * 60); ++frame) {
        sound::AdvanceTo(frame / 60.0);
        music = AnalyseMusic(music);
        if (frame < from * 60) continue;
        for (int i = 0; i < 32; ++i) values[i].push_back(music.bands[i]);
    }
    std::printf("band   min      p10      median   p90      max      spread  at top\n");
    for (int i = 0; i < 32; ++i) {
        std::vector<float>& v = values[i];
        if (v.empty()) break;
        std::sort(v.begin(), v.end());
        const auto at = [&](double q) { return v[size_t(q * double(v.size() - 1))]; };
        const double top = double(v.end() - std::lower_bound(v.begin(), v.end(), 128.0f / 127));
        std::printf("%4d %8.4f %8.4f %8.4f %8.4f %8.4f %7.3f %6.1f%%\n", i, v.front(), at(0.1),
                    at(0.5), at(0.9), v.back(), at(0.9) - at(0.1), 100 * top / double(v.size()));
    }
    sound::Free();
    return 0;
}
