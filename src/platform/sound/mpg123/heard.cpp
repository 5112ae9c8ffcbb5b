// What is being heard on the output: the samples before the heard position,
// read from the stream's history, and the position itself.

#include "platform/sound/heard.h"
#include "platform/sound/mpg123/internal.h"

namespace sound::internal {

static_assert(historyFrames - 2 * blockFrames == maxLevelSamples);

bool CopyHeard(Stream stream, uint32_t count, float* samples) {
    StreamSlot* slot = Find(stream);
    if (!slot) return false;
    std::lock_guard<std::mutex> hold(mixLock);
    if (!slot->playing && !slot->paused) return false;
    const int64_t first = int64_t(HeardFrame(*slot)) - int64_t(count);
    for (uint32_t i = 0; i < count; ++i) {
        const int64_t frame = first + i;
        samples[i] = frame < 0 ? 0.0f : slot->history[uint64_t(frame) % historyFrames];
    }
    return true;
}

}  // namespace sound::internal

namespace sound {

using namespace internal;

int64_t ChannelGetPosition(Stream stream) {
    StreamSlot* slot = Find(stream);
    if (!slot) return -1;
    std::lock_guard<std::mutex> hold(mixLock);
    return int64_t(HeardFrame(*slot) * bytesPerFrame);
}

double ChannelBytes2Seconds(Stream stream, int64_t bytes) {
    if (!Find(stream) || bytes < 0) return -1;
    return double(bytes / bytesPerFrame) / sampleRate;
}

}  // namespace sound
