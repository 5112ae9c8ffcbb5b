// libFuzzer target: MP3 bytes through the sound layer as the program opens
// its soundtrack: the bytes are written to a scratch file (the layer opens
// files by name), StreamCreateFile, then the first pulls on the pull sink
// with the level and spectrum read as the analysis does, and StreamFree.
// libmpg123 is the system's library: the sanitizers watch the layer's own
// code around it (rings, mix, analysis).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sound/sound.h"

namespace {

std::string ScratchPath() {
    // /dev/shm keeps the writes off the disk.
    return "/dev/shm/brevantis-fuzz-sound-" + std::to_string(getpid()) + ".mp3";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sound::SelectOutput(sound::Output::pullSink);
    if (!sound::Init(-1, sound::sampleRate, 0, nullptr)) std::abort();
    std::atexit([] { std::remove(ScratchPath().c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string scratch = ScratchPath();
    FILE* file = std::fopen(scratch.c_str(), "wb");
    if (!file) std::abort();
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    const sound::Stream stream = sound::StreamCreateFile(scratch.c_str());
    if (stream) {
        static std::vector<float> block(4410 * 2);
        float level = 0, bins[sound::fftSize / 2];
        sound::ChannelPlay(stream, true);
        sound::PullSamples(block.data(), 4410);
        sound::ChannelGetLevel(stream, 0.05f, &level);
        sound::ChannelGetFFT2048(stream, bins);
        sound::ChannelBytes2Seconds(stream, sound::ChannelGetPosition(stream));
        sound::PullSamples(block.data(), 4410);
        sound::ChannelStop(stream);
        sound::StreamFree(stream);
    }
    return 0;
}
