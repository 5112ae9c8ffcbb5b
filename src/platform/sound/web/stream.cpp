// MP3 streams in the browser, on Web Audio. StreamCreateFile hands the
// file's bytes to the browser's decoder (decodeAudioData, at 44100 Hz) and
// waits for it, yielding to the browser; the decoded samples are copied
// once into the program's memory, where the level and the spectrum read
// them at the heard position (heard.h), as the native output's history.
//
// audioDevice: the page's audio context (made at the user's first gesture,
// web/brevantis.js) plays the decoded buffer through a gain node; the heard
// position is the context's output time since the start, and the page's
// clock follows it while it plays (platform/os's tick count).
// pullSink: no context plays; the caller moves the position by pulling
// samples, mixed here with the native output's volume ramp.
#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/sound/heard.h"

namespace sound {
namespace {

constexpr int maxStreams = 4;
constexpr uint32_t bytesPerFrame = 4;  // 16-bit stereo, as positions are counted
constexpr float gainStep = 1.0f / (0.010f * sampleRate);  // the pull sink's volume ramp

struct WebStream {
    Stream handle = 0;          // 0 while the slot is free
    int decoded = 0;            // the page's id of the decoded buffer
    std::vector<float> pcm;     // interleaved stereo
    uint64_t frames = 0;
    bool playing = false;
    bool paused = false;
    float volume = 1;
    float gain = 1;             // pull sink: gain of the last sample mixed
    uint64_t from = 0;          // the frame playing started from, or the held position
    uint64_t position = 0;      // pull sink: the frame heard next
};

struct State {
    bool initialised = false;
    Output output = Output::audioDevice;
    uint64_t sinkFrames = 0;
};

Output selectedOutput = Output::audioDevice;
State state;
WebStream streams[maxStreams];
uint32_t nextSerial = 1;

EM_JS(int, PageHasAudio, (int makeContext), {
    if (!(window.AudioContext || window.webkitAudioContext) || !window.OfflineAudioContext) return 0;
    if (makeContext && !Brevantis.audioContext()) return 0;
    return 1;
});

// Starts decoding; the id to ask about it.
EM_JS(int, StartDecoding, (const uint8_t* bytes, int length), {
    Brevantis.decoded = Brevantis.decoded || [null];
    var id = Brevantis.decoded.length;
    var entry = { state: 0, buffer: null, source: null, gain: null, when: 0 };
    Brevantis.decoded.push(entry);
    var data = HEAPU8.slice(bytes, bytes + length).buffer;
    var decoder = new OfflineAudioContext(2, 1, 44100);
    decoder.decodeAudioData(data).then(function(buffer) {
        entry.buffer = buffer;
        entry.state = buffer.length > 0 ? 1 : -1;
    }, function() { entry.state = -1; });
    return id;
});

EM_JS(int, DecodingState, (int id), { return Brevantis.decoded[id].state; });
EM_JS(int, DecodedFrames, (int id), { return Brevantis.decoded[id].buffer.length; });

// Interleaved stereo into the program's memory; a mono file plays on both sides.
EM_JS(void, CopyDecoded, (int id, float* out), {
    var buffer = Brevantis.decoded[id].buffer;
    var left = buffer.getChannelData(0);
    var right = buffer.numberOfChannels > 1 ? buffer.getChannelData(1) : left;
    var base = out >> 2, n = buffer.length;
    for (var i = 0; i < n; ++i) {
        HEAPF32[base + 2 * i] = left[i];
        HEAPF32[base + 2 * i + 1] = right[i];
    }
});

EM_JS(void, ForgetDecoded, (int id), {
    var entry = Brevantis.decoded[id];
    if (entry && entry.source) entry.source.stop();
    Brevantis.decoded[id] = { state: -1 };
});

EM_JS(void, PlayDecoded, (int id, double offset, double volume), {
    var entry = Brevantis.decoded[id], context = Brevantis.context;
    if (!context || !entry.buffer) return;
    if (entry.source) { entry.source.onended = null; entry.source.stop(); }
    entry.gain = context.createGain();
    entry.gain.gain.value = volume;
    entry.gain.connect(context.destination);
    entry.source = context.createBufferSource();
    entry.source.buffer = entry.buffer;
    entry.source.connect(entry.gain);
    entry.when = context.currentTime;
    entry.played = performance.now();
    entry.source.start(entry.when, offset);
    Brevantis.followSound(context, entry.when);
});

EM_JS(void, StopDecoded, (int id), {
    var entry = Brevantis.decoded[id];
    if (!entry.source) return;
    entry.source.stop();
    entry.source.disconnect();
    entry.gain.disconnect();
    entry.source = null;
    Brevantis.leaveSound();
});

EM_JS(void, SetDecodedVolume, (int id, double volume), {
    var entry = Brevantis.decoded[id], context = Brevantis.context;
    if (!entry.gain) return;
    var now = context.currentTime;
    entry.gain.gain.cancelScheduledValues(now);
    entry.gain.gain.setValueAtTime(entry.gain.gain.value, now);
    entry.gain.gain.linearRampToValueAtTime(volume, now + 0.01);
});

// Seconds of the buffer heard since it started; 0 before its first sample.
EM_JS(double, HeardSeconds, (int id), {
    var entry = Brevantis.decoded[id];
    if (!entry.source) return 0;
    return Math.max(0, Brevantis.heardTime(Brevantis.context) - entry.when);
});

EM_JS(double, OutputDelay, (int id), {
    var entry = Brevantis.decoded[id], context = Brevantis.context;
    if (!entry.source || Brevantis.heardTime(context) < entry.when) return -1;
    return (context.baseLatency || 0) + (context.outputLatency || 0);
});

WebStream* Find(Stream stream) {
    if (!state.initialised || stream == 0) return nullptr;
    for (WebStream& slot : streams)
        if (slot.handle == stream) return &slot;
    return nullptr;
}

// The frame being heard now.
uint64_t HeardFrame(WebStream& slot) {
    if (!slot.playing) return slot.from;
    uint64_t frame;
    if (state.output == Output::pullSink) {
        frame = slot.position;
    } else {
        frame = slot.from + uint64_t(std::floor(HeardSeconds(slot.decoded) * sampleRate));
    }
    if (frame >= slot.frames) {  // the end of the file was played
        frame = slot.frames;
        slot.playing = false;
        slot.from = frame;
        if (state.output == Output::audioDevice) StopDecoded(slot.decoded);
    }
    return frame;
}

void Start(WebStream& slot) {
    slot.playing = true;
    slot.paused = false;
    slot.position = slot.from;
    if (state.output == Output::audioDevice)
        PlayDecoded(slot.decoded, double(slot.from) / sampleRate, slot.volume);
}

void Hold(WebStream& slot, uint64_t frame) {
    if (slot.playing && state.output == Output::audioDevice) StopDecoded(slot.decoded);
    slot.playing = false;
    slot.from = std::min(frame, slot.frames);
}

void Close(WebStream& slot) {
    if (!slot.handle) return;
    ForgetDecoded(slot.decoded);
    if (slot.playing && state.output == Output::audioDevice) StopDecoded(slot.decoded);
    slot = WebStream{};
}

bool ReadFile(const char* path, std::vector<uint8_t>* bytes) {
    struct stat info {};
    if (stat(path, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) return false;
    FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    bytes->resize(size_t(info.st_size));
    const size_t got = std::fread(bytes->data(), 1, bytes->size(), file);
    std::fclose(file);
    bytes->resize(got);
    return got > 0;
}

}  // namespace

namespace internal {

bool CopyHeard(Stream stream, uint32_t count, float* samples) {
    WebStream* slot = Find(stream);
    if (!slot || (!slot->playing && !slot->paused)) return false;
    const int64_t first = int64_t(HeardFrame(*slot)) - int64_t(count);
    for (uint32_t i = 0; i < count; ++i) {
        const int64_t frame = first + i;
        if (frame < 0) {
            samples[i] = 0.0f;
            continue;
        }
        const float* in = &slot->pcm[size_t(frame) * 2];
        samples[i] = 0.5f * (in[0] + in[1]);
    }
    return true;
}

}  // namespace internal

void SelectOutput(Output output) { selectedOutput = output; }

bool Init(int device, uint32_t rate, uint32_t /*flags*/, const void* /*window*/) {
    if (state.initialised || rate != sampleRate || device == 0 || device < -1) return false;
    if (device > 0) return false;  // the page has one output
    if (!PageHasAudio(selectedOutput == Output::audioDevice ? 1 : 0)) return false;
    state.output = selectedOutput;
    state.sinkFrames = 0;
    internal::StartAnalysis();
    state.initialised = true;
    return true;
}

void Free() {
    if (!state.initialised) return;
    for (WebStream& slot : streams) Close(slot);
    internal::StopAnalysis();
    state.initialised = false;
}

Stream StreamCreateFile(const char* path) {
    if (!state.initialised || !path) return 0;
    WebStream* free = nullptr;
    for (WebStream& slot : streams)
        if (!slot.handle) {
            free = &slot;
            break;
        }
    std::vector<uint8_t> bytes;
    if (!free || !ReadFile(path, &bytes)) return 0;
    const int id = StartDecoding(bytes.data(), int(bytes.size()));
    bytes = {};
    int decoding;
    while ((decoding = DecodingState(id)) == 0) emscripten_sleep(5);
    if (decoding < 0) {
        ForgetDecoded(id);
        return 0;
    }
    WebStream& slot = *free;
    slot = WebStream{};
    slot.decoded = id;
    slot.frames = uint64_t(DecodedFrames(id));
    slot.pcm.resize(size_t(slot.frames) * 2);
    CopyDecoded(id, slot.pcm.data());
    slot.handle = Stream((nextSerial++ << 3) | uint32_t(free - streams + 1));
    return slot.handle;
}

void StreamFree(Stream stream) {
    if (WebStream* slot = Find(stream)) Close(*slot);
}

bool ChannelPlay(Stream stream, bool restart) {
    WebStream* slot = Find(stream);
    if (!slot) return false;
    if (restart) Hold(*slot, 0);
    else if (slot->playing) return true;
    if (!slot->playing) slot->gain = slot->volume;  // nothing is sounding: no ramp needed
    Start(*slot);
    return true;
}

bool ChannelStop(Stream stream) {
    WebStream* slot = Find(stream);
    if (!slot) return false;
    Hold(*slot, HeardFrame(*slot));
    slot->paused = false;
    return true;
}

bool ChannelPause(Stream stream) {
    WebStream* slot = Find(stream);
    if (!slot) return false;
    Hold(*slot, HeardFrame(*slot));
    slot->paused = true;
    return true;
}

bool ChannelSetPosition(Stream stream, int64_t bytes) {
    WebStream* slot = Find(stream);
    if (!slot || bytes < 0) return false;
    const bool playing = slot->playing;
    Hold(*slot, uint64_t(bytes) / bytesPerFrame);
    if (playing) Start(*slot);
    return true;
}

bool ChannelSetVolume(Stream stream, float volume) {
    WebStream* slot = Find(stream);
    if (!slot || std::isnan(volume)) return false;
    const float wanted = std::clamp(volume, 0.0f, 1.0f);
    // The shell sets the volume every frame; the context hears of changes only.
    const bool changed = wanted != slot->volume;
    slot->volume = wanted;
    if (!slot->playing) slot->gain = slot->volume;
    if (changed && slot->playing && state.output == Output::audioDevice)
        SetDecodedVolume(slot->decoded, slot->volume);
    return true;
}

bool ChannelIsPlaying(Stream stream) {
    WebStream* slot = Find(stream);
    if (!slot) return false;
    HeardFrame(*slot);  // notices the end
    return slot->playing;
}

bool Update(uint32_t /*length*/) { return state.initialised; }

int64_t ChannelGetPosition(Stream stream) {
    WebStream* slot = Find(stream);
    if (!slot) return -1;
    return int64_t(HeardFrame(*slot) * bytesPerFrame);
}

double ChannelBytes2Seconds(Stream stream, int64_t bytes) {
    if (!Find(stream) || bytes < 0) return -1;
    return double(bytes / bytesPerFrame) / sampleRate;
}

double ChannelGetStartDelay(Stream stream) {
    WebStream* slot = Find(stream);
    if (!slot || !slot->playing) return -1;
    return state.output == Output::audioDevice ? OutputDelay(slot->decoded) : 0;
}

bool PullSamples(float* out, uint32_t frames) {
    if (!state.initialised || state.output != Output::pullSink) return false;
    if (out) std::fill(out, out + size_t(frames) * 2, 0.0f);
    for (WebStream& slot : streams) {
        if (!slot.handle || !slot.playing) continue;
        const uint64_t n = std::min<uint64_t>(frames, slot.frames - slot.position);
        for (uint64_t i = 0; out && i < n; ++i) {
            const float* in = &slot.pcm[size_t(slot.position + i) * 2];
            if (slot.gain < slot.volume) slot.gain = std::min(slot.volume, slot.gain + gainStep);
            if (slot.gain > slot.volume) slot.gain = std::max(slot.volume, slot.gain - gainStep);
            out[i * 2] += in[0] * slot.gain;
            out[i * 2 + 1] += in[1] * slot.gain;
        }
        slot.position += n;
        if (slot.position >= slot.frames) HeardFrame(slot);
    }
    state.sinkFrames += frames;
    return true;
}

int64_t internal::PulledFrames() {
    if (!state.initialised || state.output != Output::pullSink) return -1;
    return int64_t(state.sinkFrames);
}

}  // namespace sound
