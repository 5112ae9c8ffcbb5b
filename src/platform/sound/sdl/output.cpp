// The output: the SDL2 audio device or the pull sink, and the mix that both
// run one block at a time.
//
// Init opens the device (44100 Hz, 32-bit float stereo, blocks of 1024
// frames) and starts it at once: it plays silence until a stream plays, so a
// ChannelPlay is heard from the next block on. The device's callback runs on
// SDL's audio thread; the pull sink mixes on the caller's thread. Either way
// the mix holds mixLock for one block, moves the ring's samples to the output
// with the volume ramp, and keeps a mono copy of them, unscaled, in the
// stream's history, where the level and the spectrum are read.

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/sound/mpg123/internal.h"

namespace sound::internal {

State state;
std::mutex mixLock;

namespace {

Output selectedOutput = Output::audioDevice;

// The gain moves by at most this much per sample: a full swing takes 10 ms.
constexpr float gainStep = 1.0f / (0.010f * sampleRate);

void MixStream(StreamSlot& slot, float* out, uint32_t frames, Clock::time_point now) {
    if (!slot.playing) return;
    if (slot.rewindWanted.load() != slot.rewindDone.load()) return;  // silent until rewound
    const uint64_t read = slot.read.load();
    const uint64_t available = slot.written.load(std::memory_order_acquire) - read;
    const uint32_t n = uint32_t(std::min<uint64_t>(frames, available));
    for (uint32_t i = 0; i < n; ++i) {
        const float* in = &slot.ring[size_t((read + i) % ringFrames) * 2];
        if (slot.gain < slot.volume) slot.gain = std::min(slot.volume, slot.gain + gainStep);
        if (slot.gain > slot.volume) slot.gain = std::max(slot.volume, slot.gain - gainStep);
        out[i * 2] += in[0] * slot.gain;
        out[i * 2 + 1] += in[1] * slot.gain;
        slot.history[(slot.handed + i) % historyFrames] = 0.5f * (in[0] + in[1]);
    }
    slot.read.store(read + n, std::memory_order_release);
    slot.handed += n;
    if (n > 0 || slot.lastBlockFrames > 0) {
        slot.lastBlockFrames = n;
        slot.lastBlockTime = now;
    }
    if (n > 0 && slot.awaitingFirstBlock) {
        slot.startDelay = std::chrono::duration<double>(now - slot.playTime).count();
        slot.awaitingFirstBlock = false;
    }
    if (n < frames && slot.ended) slot.playing = false;  // the end of the file was played
}

void DeviceCallback(void* /*user*/, Uint8* stream, int length) {
    float* out = reinterpret_cast<float*>(stream);
    const uint32_t frames = uint32_t(length) / (2 * sizeof(float));
    std::lock_guard<std::mutex> hold(mixLock);
    Mix(out, frames, true);
}

}  // namespace

void Mix(float* out, uint32_t frames, bool realTime) {
    std::memset(out, 0, size_t(frames) * 2 * sizeof(float));
    // The device thread stamps each block with its time so that the heard
    // position can move on between blocks; the pull sink's clock is its count.
    const Clock::time_point now = realTime ? Clock::now() : Clock::time_point{};
    for (StreamSlot& slot : slots)
        if (slot.handle) MixStream(slot, out, frames, now);
}

uint64_t HeardFrame(const StreamSlot& slot) {
    if (state.output == Output::pullSink || !slot.playing || slot.lastBlockFrames == 0)
        return slot.handed;
    // The device plays a block from the moment it takes it; SDL tells no
    // finer position, so the time since then stands for the progress in it.
    const double since = std::chrono::duration<double>(Clock::now() - slot.lastBlockTime).count();
    const uint64_t into = uint64_t(std::clamp(since * sampleRate, 0.0, double(slot.lastBlockFrames)));
    return slot.handed - slot.lastBlockFrames + into;
}

bool ReadyFor(uint32_t frames) {
    std::lock_guard<std::mutex> hold(mixLock);
    for (const StreamSlot& slot : slots) {
        if (!slot.handle || !slot.playing) continue;
        if (slot.rewindWanted.load() != slot.rewindDone.load()) return false;
        if (slot.ended) continue;
        if (slot.written.load() - slot.read.load() < frames) return false;
    }
    return true;
}

}  // namespace sound::internal

namespace sound {

using namespace internal;

void SelectOutput(Output output) { selectedOutput = output; }

bool Init(int device, uint32_t rate, uint32_t /*flags*/, const void* /*window*/) {
    if (state.initialised || rate != sampleRate || device == 0 || device < -1) return false;
    state.output = selectedOutput;
    state.sinkFrames = 0;
    if (state.output == Output::audioDevice) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        const char* name = device > 0 ? SDL_GetAudioDeviceName(device - 1, 0) : nullptr;
        if (device > 0 && !name) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        SDL_AudioSpec want{};
        want.freq = int(sampleRate);
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = blockFrames;
        want.callback = DeviceCallback;
        SDL_AudioSpec have{};
        // No changes allowed: SDL converts to whatever the hardware takes.
        state.device = SDL_OpenAudioDevice(name, 0, &want, &have, 0);
        if (state.device == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
    } else {
        state.sinkBlock.assign(size_t(blockFrames) * 2, 0.0f);
    }
    StartAnalysis();
    // The program never calls Free: the end of the process closes the
    // output and ends the decoder threads, which must not outlive main.
    static const bool freedAtExit = std::atexit(Free) == 0;
    (void)freedAtExit;
    state.initialised = true;
    if (state.output == Output::audioDevice) SDL_PauseAudioDevice(state.device, 0);
    return true;
}

void Free() {
    if (!state.initialised) return;
    if (state.output == Output::audioDevice) {
        SDL_CloseAudioDevice(state.device);  // waits for a callback that is running
        state.device = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    for (StreamSlot& slot : slots) CloseStream(slot);
    StopAnalysis();
    state.initialised = false;
}

bool PullSamples(float* out, uint32_t frames) {
    if (!state.initialised || state.output != Output::pullSink) return false;
    while (frames > 0) {
        const uint32_t n = std::min(frames, blockFrames);
        while (!ReadyFor(n)) {
            wake.notify_all();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        float* block = out ? out : state.sinkBlock.data();
        {
            std::lock_guard<std::mutex> hold(mixLock);
            Mix(block, n, false);
        }
        state.sinkFrames += n;
        if (out) out += size_t(n) * 2;
        frames -= n;
    }
    return true;
}

int64_t internal::PulledFrames() {
    if (!state.initialised || state.output != Output::pullSink) return -1;
    return int64_t(state.sinkFrames);
}

}  // namespace sound
