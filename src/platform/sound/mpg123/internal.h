// platform/sound internals: the stream records shared by the decoder
// threads, the output (device thread or pull sink) and the program's thread.
//
// Who touches what:
//   decoder thread  - the decoder handle, the ring's write side;
//   output (mix)    - the ring's read side, the history, the heard position;
//   program thread  - play state, volume, analysis reads.
// Everything but the ring's two counters and the restart counters is guarded
// by mixLock, which the output holds for one block at a time and the program
// thread for one short read or change.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/sound/heard.h"
#include "platform/sound/sound.h"

struct mpg123_handle_struct;

namespace sound::internal {

using Clock = std::chrono::steady_clock;

constexpr uint32_t ringFrames = 1u << 16;    // decoded ahead: about 1.5 s
constexpr uint32_t historyFrames = 1u << 13;  // mono samples kept after they are handed
constexpr uint32_t blockFrames = 1024;        // one output block
constexpr int maxStreams = 4;
constexpr uint32_t bytesPerFrame = 4;         // 16-bit stereo, as positions are counted

struct StreamSlot {
    Stream handle = 0;  // 0 while the slot is free; written by the program thread

    // Decoder thread only (after StreamCreateFile hands it over), except
    // that a seek on the program thread takes decoderLock and uses it too.
    mpg123_handle_struct* decoder = nullptr;
    std::mutex decoderLock;      // held by whoever drives the decoder
    std::vector<float> lead;     // historyFrames * 2: a seek's decoded lead-in
    std::thread thread;
    std::atomic<bool> quit{false};
    int emptyReads = 0;  // reads in a row that gave no sample

    // The ring of decoded stereo frames: written by the decoder, read by the mix.
    std::vector<float> ring;         // ringFrames * 2, allocated at open
    std::atomic<uint64_t> written{0};  // frames ever written
    std::atomic<uint64_t> read{0};     // frames ever read
    std::atomic<bool> ended{false};    // the decoder reached the end of the file
    std::atomic<uint32_t> rewindWanted{0};  // bumped by a restart
    std::atomic<uint32_t> rewindDone{0};    // caught up by the decoder after seeking

    // Guarded by mixLock.
    bool playing = false;
    bool paused = false;           // stopped by ChannelPause: the analysis still reads it
    float volume = 1;              // target gain
    float gain = 1;                // gain of the last sample mixed
    uint64_t handed = 0;           // stream frames handed to the output since the start
    uint32_t lastBlockFrames = 0;  // of those, in the last block
    Clock::time_point lastBlockTime{};
    std::vector<float> history;    // historyFrames mono samples; frame f at f % historyFrames
    Clock::time_point playTime{};
    double startDelay = -1;        // seconds from play to the first handed block
    bool awaitingFirstBlock = false;
};

struct State {
    bool initialised = false;
    Output output = Output::audioDevice;  // of the current Init
    uint32_t device = 0;                   // SDL device id (audioDevice)
    uint64_t sinkFrames = 0;               // pull sink: frames pulled since Init
    std::vector<float> sinkBlock;          // pull sink: scratch block
};

extern State state;
extern StreamSlot slots[maxStreams];
extern std::mutex mixLock;
extern std::mutex wakeLock;
extern std::condition_variable wake;  // decoders wait on it when their ring is full

// The slot of a live stream, or null.
StreamSlot* Find(Stream stream);
// Mixes frames stereo frames of every playing stream into out (which it
// clears first). Called with mixLock held.
void Mix(float* out, uint32_t frames, bool realTime);
// The stream frame being heard now. Called with mixLock held.
uint64_t HeardFrame(const StreamSlot& slot);
// Whether every playing stream has its samples for the next frames decoded.
bool ReadyFor(uint32_t frames);

void DecoderLoop(StreamSlot* slot);
// Moves the stream to frame (see ChannelSetPosition). Program thread.
void SeekTo(StreamSlot& slot, uint64_t frame);
void CloseStream(StreamSlot& slot);


}  // namespace sound::internal
