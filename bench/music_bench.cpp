// Music benchmarks: the per-frame analysis, the delay from PlaySoundtrack to
// the first samples handed to the device, the cost of opening the
// soundtrack's stream, and of a seek (the development build's jumps, and
// every frame of it at speeds other than 1x). Reads the soundtrack the build synthesizes.
//   music_bench [--benchmark_filter=...]

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "audio/analysis.h"
#include "audio/soundtrack.h"

namespace {

const char* kSoundtrack = BREVANTIS_SOUNDTRACK;

// One frame's analysis (level, FFT, bands) in the main part, on the pull sink.
void BM_AnalyseMusic(benchmark::State& state) {
    sound::SelectOutput(sound::Output::pullSink);
    sound::Init(-1, 44100, 0, nullptr);
    soundtrackStream = sound::StreamCreateFile(kSoundtrack);
    if (!soundtrackStream) state.SkipWithError("no soundtrack");
    PlaySoundtrack();
    double t = 20;
    MusicAnalysis music{};
    for (auto _ : state) {
        state.PauseTiming();
        sound::AdvanceTo(t += 1.0 / 60);
        state.ResumeTiming();
        music = AnalyseMusic(music);
        benchmark::DoNotOptimize(music.bands[0]);
    }
    sound::Free();
    sound::SelectOutput(sound::Output::audioDevice);
}
BENCHMARK(BM_AnalyseMusic)->Unit(benchmark::kMicrosecond);

// PlaySoundtrack on a freshly opened stream to the device callback that
// first hands its samples over (SDL's dummy driver, blocks of 1024 frames).
void BM_PlayToFirstSample(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!sound::Init(-1, 44100, 0, nullptr)) state.SkipWithError("no dummy audio device");
    int round = 0;
    for (auto _ : state) {
        soundtrackStream = sound::StreamCreateFile(kSoundtrack);
        // Plays land anywhere in the device's 23 ms period, as in the show,
        // not right after the callback that ended the previous round.
        std::this_thread::sleep_for(std::chrono::microseconds(587 * (round++ % 40)));
        PlaySoundtrack();
        double delay = -1;
        while ((delay = sound::ChannelGetStartDelay(soundtrackStream)) < 0)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        state.SetIterationTime(delay);
        sound::StreamFree(soundtrackStream);
    }
    sound::Free();
    unsetenv("SDL_AUDIODRIVER");
}
BENCHMARK(BM_PlayToFirstSample)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

// Opening the stream: the header and one frame are decoded on the calling
// thread; the rest is left to the stream's own thread.
void BM_OpenSoundtrack(benchmark::State& state) {
    sound::SelectOutput(sound::Output::pullSink);
    sound::Init(-1, 44100, 0, nullptr);
    for (auto _ : state) {
        const sound::Stream stream = sound::StreamCreateFile(kSoundtrack);
        if (!stream) state.SkipWithError("no soundtrack");
        state.PauseTiming();
        sound::StreamFree(stream);
        state.ResumeTiming();
    }
    sound::Free();
    sound::SelectOutput(sound::Output::audioDevice);
}
BENCHMARK(BM_OpenSoundtrack)->Unit(benchmark::kMicrosecond);

// A seek to a place anywhere in the soundtrack, with the analysis that reads
// the new place right after it, as the development build does every frame
// at speeds other than 1x.
void BM_SeekAndAnalyse(benchmark::State& state) {
    sound::SelectOutput(sound::Output::pullSink);
    sound::Init(-1, 44100, 0, nullptr);
    soundtrackStream = sound::StreamCreateFile(kSoundtrack);
    if (!soundtrackStream) state.SkipWithError("no soundtrack");
    PlaySoundtrack();
    sound::ChannelPause(soundtrackStream);
    int64_t place = 0;
    MusicAnalysis music{};
    for (auto _ : state) {
        place = (place + 1234567 * 4) % (66 * 44100 * 4);  // spread over the track
        sound::ChannelSetPosition(soundtrackStream, place);
        music = AnalyseMusic(music);
        benchmark::DoNotOptimize(music.bands[0]);
    }
    sound::Free();
    sound::SelectOutput(sound::Output::audioDevice);
}
BENCHMARK(BM_SeekAndAnalyse)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
