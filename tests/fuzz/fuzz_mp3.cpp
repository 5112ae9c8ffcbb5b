// fuzz_mp3: feeds the sound layer thousands of damaged variants of one MP3
// file and plays each briefly on the pull sink, to find crashes, reads past a
// buffer (run it built with AddressSanitizer, see README.md) and hangs.
//
//   fuzz_mp3 SEED.mp3 [COUNT [RANDOM_SEED]]
//
// Each variant is written to one scratch file, opened with StreamCreateFile,
// played for a quarter second, restarted, played again and freed, all on
// this one thread. A variant that takes longer than 20 s ends the run
// (SIGALRM); the scratch file, named at the start, then holds it. The same
// RANDOM_SEED gives the same variants. Prints how many variants of each kind
// gave a stream.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "mutations.h"
#include "platform/sound/sound.h"

namespace {

std::vector<uint8_t> ReadFile(const char* path, size_t limit) {
    std::vector<uint8_t> bytes;
    if (FILE* file = std::fopen(path, "rb")) {
        uint8_t buffer[4096];
        size_t n;
        while (bytes.size() < limit && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(file);
    }
    if (bytes.size() > limit) bytes.resize(limit);
    return bytes;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

// Plays the stream a little, restarts it and reads everything there is to read.
void Exercise(sound::Stream stream) {
    std::vector<float> block(11025 * 2);
    float level = 0, bins[sound::fftSize / 2];
    sound::ChannelPlay(stream, true);
    sound::PullSamples(block.data(), 11025);
    sound::ChannelGetLevel(stream, 0.05f, &level);
    sound::ChannelGetFFT2048(stream, bins);
    sound::ChannelBytes2Seconds(stream, sound::ChannelGetPosition(stream));
    sound::ChannelPlay(stream, true);
    sound::PullSamples(block.data(), 4410);
    sound::ChannelSetVolume(stream, 0.5f);
    sound::PullSamples(nullptr, 4410);
    sound::ChannelStop(stream);
    sound::StreamFree(stream);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: fuzz_mp3 SEED.mp3 [COUNT [RANDOM_SEED]]\n");
        return 2;
    }
    const std::vector<uint8_t> seed = ReadFile(argv[1], 200 * 1024);
    const long count = argc > 2 ? std::atol(argv[2]) : 3000;
    const unsigned randomSeed = argc > 3 ? unsigned(std::atol(argv[3])) : 1;
    if (seed.size() < 1024) {
        std::fprintf(stderr, "fuzz_mp3: %s is missing or too small\n", argv[1]);
        return 2;
    }
    sound::SelectOutput(sound::Output::pullSink);
    if (!sound::Init(-1, sound::sampleRate, 0, nullptr)) return 1;

    const char* tmp = std::getenv("TMPDIR");
    const std::string scratch =
        std::string(tmp ? tmp : "/tmp") + "/fuzz_mp3_" + std::to_string(getpid()) + ".mp3";
    std::printf("fuzz_mp3: %ld variants of %s, random seed %u; scratch file %s\n", count, argv[1],
                randomSeed, scratch.c_str());
    std::fflush(stdout);

    std::mt19937 random(randomSeed);
    long opened[fuzz::kindCount] = {}, tried[fuzz::kindCount] = {};
    for (long i = 0; i < count; ++i) {
        const int kind = int(i % fuzz::kindCount);
        const std::vector<uint8_t> variant = fuzz::Mutate(seed, fuzz::Kind(kind), random);
        if (!WriteFile(scratch, variant)) return 1;
        alarm(20);
        const sound::Stream stream = sound::StreamCreateFile(scratch.c_str());
        if (stream) Exercise(stream);
        alarm(0);
        tried[kind] += 1;
        opened[kind] += stream != 0;
    }
    for (int kind = 0; kind < fuzz::kindCount; ++kind)
        std::printf("%-14s %5ld tried, %5ld gave a stream\n", fuzz::kindNames[kind], tried[kind],
                    opened[kind]);
    sound::Free();
    std::remove(scratch.c_str());
    return 0;
}
