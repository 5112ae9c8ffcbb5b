// soundtrack_bands FILE.mp3: plays the file through the music analysis on
// the pull sink at 60 frames per second for 71 seconds and prints, for each
// of the 32 bands, its least, median and largest value and how many frames
// changed it. A measuring tool for the soundtrack; not run by the build.

#include <algorithm>
#include <cstdio>
#include <vector>

#include "audio/analysis.h"
#include "audio/soundtrack.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: soundtrack_bands FILE.mp3\n");
        return 2;
    }
    sound::SelectOutput(sound::Output::pullSink);
    if (!sound::Init(-1, 44100, 0, nullptr)) return 1;
    soundtrackStream = sound::StreamCreateFile(argv[1]);
    if (!soundtrackStream) {
        std::fprintf(stderr, "soundtrack_bands: cannot open %s\n", argv[1]);
        return 1;
    }
    PlaySoundtrack();
    std::vector<float> values[32];
    int changes[32] = {};
    for (int frame = 1; frame <= 71 * 60; ++frame) {
        sound::AdvanceTo(frame / 60.0);
        float before[32];
        std::copy(SpectrumBands, SpectrumBands + 32, before);
        UpdateMusicAnalysis();
        for (int i = 0; i < 32; ++i) {
            values[i].push_back(SpectrumBands[i]);
            if (frame > 1 && SpectrumBands[i] != before[i]) ++changes[i];
        }
    }
    std::printf("band   min      median   max      changed\n");
    for (int i = 0; i < 32; ++i) {
        std::vector<float>& v = values[i];
        std::sort(v.begin(), v.end());
        std::printf("%4d %8.4f %8.4f %8.4f %6d\n", i, v.front(), v[v.size() / 2], v.back(), changes[i]);
    }
    sound::Free();
    return 0;
}
