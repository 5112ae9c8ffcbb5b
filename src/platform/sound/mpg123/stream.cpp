// MP3 streams: opening with libmpg123, the decoder thread that keeps each
// stream's ring filled, and the play, stop and volume controls.
//
// StreamCreateFile checks on the calling thread that the file holds a real
// MP3 frame (one frame decoded, a few hundred microseconds), then hands the
// decoder to the stream's own thread, which decodes ahead while the ring has
// room and sleeps when it is full. A restart asks that thread to seek back;
// until it has, the output plays the stream as silence.

#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "platform/sound/mpg123/internal.h"

namespace sound::internal {

StreamSlot slots[maxStreams];
std::mutex wakeLock;
std::condition_variable wake;

namespace {

uint32_t nextSerial = 1;  // makes handles of reused slots differ

// Whether the first frame's Xing or Info tag claims more frames than the
// file has bytes. libmpg123 believes the count and spends time in proportion
// to it while opening (a minute for four billion), so such a tag is ignored
// and the file is read frame by frame like one without a tag. The first
// frame is found by libmpg123 itself, past any ID3v2 tag or junk, with the
// tag read as an ordinary frame.
bool InfoTagOverstatesFrames(const char* path, uintmax_t fileBytes) {
    mpg123_handle* probe = mpg123_new(nullptr, nullptr);
    if (!probe) return false;
    mpg123_param(probe, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_IGNORE_INFOFRAME, 0);
    bool overstated = false;
    if (mpg123_open(probe, path) == MPG123_OK) {
        // The first frame comes with MPG123_NEW_FORMAT; its data is current.
        const int result = mpg123_framebyframe_next(probe);
        unsigned long header = 0;
        unsigned char* body = nullptr;
        size_t bodyBytes = 0;
        const bool framed = result == MPG123_OK || result == MPG123_NEW_FORMAT;
        if (framed && mpg123_framedata(probe, &header, &body, &bodyBytes) == MPG123_OK && body) {
            // The tag follows the side information, at most 32 bytes (+2 CRC) in.
            for (size_t at = 0; at + 12 <= bodyBytes && at <= 40; ++at) {
                if (std::memcmp(body + at, "Xing", 4) != 0 && std::memcmp(body + at, "Info", 4) != 0)
                    continue;
                const unsigned char* field = body + at + 4;
                const bool hasFrames = field[3] & 1;
                const uint32_t frames = uint32_t(field[4]) << 24 | uint32_t(field[5]) << 16 |
                                        uint32_t(field[6]) << 8 | field[7];
                overstated = hasFrames && frames > fileBytes;
                break;
            }
        }
        mpg123_close(probe);
    }
    mpg123_delete(probe);
    return overstated;
}

// A decoder that neither gives samples nor fails for this many reads in a
// row counts as ended, so that nothing waits on it for ever.
constexpr int maxEmptyReads = 64;

// Decodes up to maxFrames stereo frames into the ring. Returns the frames
// written; sets ended at the end of the file or on a decoding error.
uint32_t DecodeInto(StreamSlot& slot, uint32_t maxFrames) {
    const uint64_t at = slot.written.load(std::memory_order_relaxed);
    const uint32_t offset = uint32_t(at % ringFrames);
    const uint32_t frames = std::min(maxFrames, ringFrames - offset);  // up to the ring's end
    size_t bytes = 0;
    const int result = mpg123_read(slot.decoder, &slot.ring[size_t(offset) * 2],
                                   size_t(frames) * 2 * sizeof(float), &bytes);
    const uint32_t got = uint32_t(bytes / (2 * sizeof(float)));
    slot.written.store(at + got, std::memory_order_release);
    if (result != MPG123_OK && result != MPG123_NEW_FORMAT) slot.ended = true;
    slot.emptyReads = got > 0 ? 0 : slot.emptyReads + 1;
    if (slot.emptyReads >= maxEmptyReads) slot.ended = true;
    return got;
}

}  // namespace

StreamSlot* Find(Stream stream) {
    if (!state.initialised || stream == 0) return nullptr;
    for (StreamSlot& slot : slots)
        if (slot.handle == stream) return &slot;
    return nullptr;
}

void DecoderLoop(StreamSlot* slot) {
    while (!slot->quit) {
        std::unique_lock<std::mutex> drive(slot->decoderLock);
        const uint32_t wanted = slot->rewindWanted.load();
        if (wanted != slot->rewindDone.load()) {
            mpg123_seek(slot->decoder, 0, SEEK_SET);
            std::lock_guard<std::mutex> hold(mixLock);
            slot->read.store(slot->written.load());  // drop what was decoded ahead
            slot->ended = false;
            slot->emptyReads = 0;
            slot->rewindDone.store(wanted);
            continue;
        }
        const uint64_t used = slot->written.load() - slot->read.load();
        const uint32_t room = ringFrames - uint32_t(used);
        if (slot->ended || room < 4096) {
            drive.unlock();
            std::unique_lock<std::mutex> sleep(wakeLock);
            wake.wait_for(sleep, std::chrono::milliseconds(2));
            continue;
        }
        DecodeInto(*slot, 4096);
    }
}

void SeekTo(StreamSlot& slot, uint64_t frame) {
    std::lock_guard<std::mutex> drive(slot.decoderLock);
    // A position past the end lands on the end. The length comes from the
    // file's header frame, or from one scan of the file when it has none.
    off_t length = mpg123_length(slot.decoder);
    if (length < 0 && mpg123_scan(slot.decoder) == MPG123_OK) length = mpg123_length(slot.decoder);
    if (length >= 0) frame = std::min(frame, uint64_t(length));
    // The history before the position: up to historyFrames frames, decoded
    // from the MP3 frame at or before their start (the decoder's exact seek
    // goes back as far as the bit reservoir needs).
    const uint64_t first = frame > historyFrames ? frame - historyFrames : 0;
    const off_t landed = mpg123_seek(slot.decoder, off_t(first), SEEK_SET);
    uint32_t got = 0;
    bool atEnd = landed < 0;
    while (!atEnd && got < frame - first) {
        size_t bytes = 0;
        const int result = mpg123_read(slot.decoder, &slot.lead[size_t(got) * 2],
                                       size_t(frame - first - got) * 2 * sizeof(float), &bytes);
        got += uint32_t(bytes / (2 * sizeof(float)));
        atEnd = (result != MPG123_OK && result != MPG123_NEW_FORMAT) || bytes == 0;
    }
    {
        std::lock_guard<std::mutex> hold(mixLock);
        const uint64_t at = first + got;
        std::fill(slot.history.begin(), slot.history.end(), 0.0f);
        for (uint32_t i = 0; i < got; ++i)
            slot.history[(first + i) % historyFrames] = 0.5f * (slot.lead[i * 2] + slot.lead[i * 2 + 1]);
        slot.read.store(slot.written.load());  // drop what was decoded ahead
        slot.rewindDone.store(slot.rewindWanted.load());  // this seek replaces a pending restart
        slot.handed = at;
        slot.lastBlockFrames = 0;
        slot.ended = atEnd;
        slot.emptyReads = 0;
    }
    // Some samples in the ring at once, so that playing on does not wait.
    if (!slot.ended) DecodeInto(slot, 4096);
    wake.notify_all();
}

void CloseStream(StreamSlot& slot) {
    if (!slot.handle) return;
    slot.quit = true;
    wake.notify_all();
    if (slot.thread.joinable()) slot.thread.join();
    mpg123_delete(slot.decoder);
    slot.decoder = nullptr;
    std::lock_guard<std::mutex> hold(mixLock);
    slot.handle = 0;
    slot.playing = false;
}

}  // namespace sound::internal

namespace sound {

using namespace internal;

Stream StreamCreateFile(const char* path) {
    if (!state.initialised || !path) return 0;
    // Only plain files: opening a named pipe would wait for a writer, and a
    // device may never end.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return 0;
    const uintmax_t fileBytes = std::filesystem::file_size(path, error);
    if (error) return 0;
    StreamSlot* free = nullptr;
    for (StreamSlot& slot : slots)
        if (!slot.handle) {
            free = &slot;
            break;
        }
    if (!free) return 0;

    static const bool ready = mpg123_init() == MPG123_OK;
    if (!ready) return 0;
    mpg123_handle* decoder = mpg123_new(nullptr, nullptr);
    if (!decoder) return 0;
    // Every stream comes out as 44100 Hz stereo floats, whatever the file holds.
    mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_STEREO | MPG123_GAPLESS, 0);
    if (InfoTagOverstatesFrames(path, fileBytes))
        mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_IGNORE_INFOFRAME, 0);
    mpg123_format_none(decoder);
    mpg123_format(decoder, sampleRate, MPG123_STEREO, MPG123_ENC_FLOAT_32);
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_open(decoder, path) != MPG123_OK ||
        mpg123_getformat(decoder, &rate, &channels, &encoding) != MPG123_OK) {
        mpg123_delete(decoder);
        return 0;
    }

    StreamSlot& slot = *free;
    slot.decoder = decoder;
    slot.ring.assign(size_t(ringFrames) * 2, 0.0f);
    slot.history.assign(historyFrames, 0.0f);
    slot.lead.assign(size_t(historyFrames) * 2, 0.0f);
    slot.written = 0;
    slot.read = 0;
    slot.ended = false;
    slot.quit = false;
    slot.emptyReads = 0;
    slot.rewindWanted = 0;
    slot.rewindDone = 0;
    // A file that yields no sample before its end is no MP3 stream.
    while (slot.written == 0 && !slot.ended) DecodeInto(slot, 4096);
    if (slot.written == 0) {
        mpg123_delete(decoder);
        slot.decoder = nullptr;
        return 0;
    }

    std::lock_guard<std::mutex> hold(mixLock);
    slot.playing = false;
    slot.paused = false;
    slot.volume = slot.gain = 1;
    slot.handed = 0;
    slot.lastBlockFrames = 0;
    slot.startDelay = -1;
    slot.awaitingFirstBlock = false;
    slot.handle = Stream((nextSerial++ << 3) | uint32_t(free - slots + 1));
    slot.thread = std::thread(DecoderLoop, &slot);
    return slot.handle;
}

void StreamFree(Stream stream) {
    if (StreamSlot* slot = Find(stream)) CloseStream(*slot);
}

bool ChannelPlay(Stream stream, bool restart) {
    StreamSlot* slot = Find(stream);
    if (!slot) return false;
    std::lock_guard<std::mutex> hold(mixLock);
    if (restart && slot->handed > 0) {
        slot->rewindWanted.fetch_add(1);
        slot->handed = 0;
        slot->lastBlockFrames = 0;
        std::fill(slot->history.begin(), slot->history.end(), 0.0f);
        wake.notify_all();
    }
    if (!slot->playing) slot->gain = slot->volume;  // nothing is sounding: no ramp needed
    slot->playing = true;
    slot->paused = false;
    slot->playTime = Clock::now();
    slot->startDelay = -1;
    slot->awaitingFirstBlock = true;
    return true;
}

bool ChannelStop(Stream stream) {
    StreamSlot* slot = Find(stream);
    if (!slot) return false;
    std::lock_guard<std::mutex> hold(mixLock);
    slot->playing = false;
    slot->paused = false;
    slot->lastBlockFrames = 0;
    return true;
}

bool ChannelPause(Stream stream) {
    StreamSlot* slot = Find(stream);
    if (!slot) return false;
    uint64_t heard;
    {
        std::lock_guard<std::mutex> hold(mixLock);
        heard = HeardFrame(*slot);
        slot->playing = false;
        slot->paused = true;
    }
    // The device took its last block whole, heard or not: go back to what was heard.
    SeekTo(*slot, heard);
    return true;
}

bool ChannelSetPosition(Stream stream, int64_t bytes) {
    StreamSlot* slot = Find(stream);
    if (!slot || bytes < 0) return false;
    SeekTo(*slot, uint64_t(bytes) / bytesPerFrame);
    return true;
}

bool ChannelSetVolume(Stream stream, float volume) {
    StreamSlot* slot = Find(stream);
    if (!slot || std::isnan(volume)) return false;
    std::lock_guard<std::mutex> hold(mixLock);
    slot->volume = std::clamp(volume, 0.0f, 1.0f);
    if (!slot->playing) slot->gain = slot->volume;
    return true;
}

bool ChannelIsPlaying(Stream stream) {
    StreamSlot* slot = Find(stream);
    if (!slot) return false;
    std::lock_guard<std::mutex> hold(mixLock);
    return slot->playing;
}

bool Update(uint32_t /*length*/) {
    if (!state.initialised) return false;
    wake.notify_all();
    return true;
}

double ChannelGetStartDelay(Stream stream) {
    StreamSlot* slot = Find(stream);
    if (!slot) return -1;
    std::lock_guard<std::mutex> hold(mixLock);
    return slot->startDelay;
}

}  // namespace sound
