// soundtrack OUT.mp3 [--raw MIX.raw] [--lead LEAD.wav]: renders the show's
// music, "ferrowind", and encodes it to MP3. MIX.raw, when asked for,
// receives the same PCM as raw 32-bit float stereo, for listening tests;
// LEAD.wav the lead alone (its bus as it enters the mix, before the sends,
// the pump and the master), 32-bit float stereo, to measure the melody
// without the chords and drums around it. The arrangement is in
// soundtrack_score.cpp, the instruments in soundtrack_voices.cpp.
//
// The mix: every instrument bus loses its DC first; the music bus (all but
// the drums) its top above 12 kHz; an echo and a reverb take sends from the
// lead, keys, pads and drums, and the drums stand in a small room of their
// own; the music bus is widened (its side raised, its mono sum untouched)
// and ducks under each kick (the pump); the sum loses its DC again, passes
// the lowpass sweeps of the variation's start and the breakdown, then a
// gentle symmetric saturation, the sections' gain arc (quieter theme,
// louder climax), the mix's own fade (69 s to silence at 70.3 s, under the
// coda's last chord) and the master, which sets the loudness to −14 LUFS
// under a true-peak ceiling. Deterministic: the same bytes on every run.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "mp3_encode.h"
#include "soundtrack_effects.h"
#include "soundtrack_master.h"
#include "soundtrack_score.h"

namespace {

constexpr double kLength = 73.0;
constexpr double kLoudness = -14;  // LUFS
// Under the −1 dBTP the file must keep, with room for the encoder's overshoot.
constexpr double kCeiling = -3.2;  // dBTP
constexpr float kLeadGain = 1.75f;  // the lead's level in the music bus

// The gain of the ducked buses at a time: down by the section's depth right
// after each kick, held there for the kick's first 80 ms, back within a beat.
double Pump(double time) {
    const double depth = PumpDepth(time);
    if (depth == 0) return 1;
    const double since = std::fmod(time - kGridStart, kBeat);
    return 1 - depth * std::exp(-std::max(0.0, since - 0.08) / 0.15);
}

// The buses mixed to the stereo master before its loudness is set: each
// bus loses its DC; the sends, the width, the pump, the sweeps, the
// saturation and the closing fade.
Bus MixDown(Tracks& t) {
    const size_t frames = t.kick.size() / 2;
    for (Bus* bus : {&t.kick, &t.drums, &t.cymbals, &t.bass, &t.pads, &t.lead, &t.keys, &t.fx})
        BlockDc(*bus);

    // Everything but the drums goes through the music bus, which ducks
    // under each kick.
    Bus music(frames * 2, 0.0f), echoSend(frames * 2, 0.0f), reverbSend(frames * 2, 0.0f);
    for (size_t i = 0; i < music.size(); ++i) {
        music[i] = t.bass[i] * 0.7f + t.pads[i] * 0.5f + t.lead[i] * kLeadGain + t.keys[i] * 1.1f;
        echoSend[i] = t.lead[i] * 0.25f + t.keys[i] * 0.5f;
        reverbSend[i] = t.lead[i] * 0.4f + t.keys[i] * 0.5f + t.pads[i] * 0.4f + t.drums[i] * 0.3f;
    }
    // Over 12 kHz the synths hold little but their oscillators' edges, which
    // would meet the hats' as steps from one sample to the next: the top is
    // the cymbals' alone.
    SweepLowpass(music, 0, 0, kLength, 12000, 12000);
    AddEcho(echoSend, music, 0.75 * kBeat, 0.35f, 0.6f);
    AddReverb(reverbSend, music, 0.75f, 0.5f, 0.5f);
    Widen(music, 1.6f);
    // The drums stand in a room of their own: claps, snares and toms, a
    // little of the hats and the kick's knock.
    Bus room(frames * 2, 0.0f), roomSend(frames * 2, 0.0f);
    for (size_t i = 0; i < roomSend.size(); ++i)
        roomSend[i] = t.drums[i] * 1.5f + t.cymbals[i] * 0.4f + t.kick[i] * 0.08f;
    AddRoom(roomSend, room, 0.55f);
    Bus master(frames * 2, 0.0f);
    for (size_t n = 0; n < frames; ++n) {
        const float pump = float(Pump(n / kRate));
        for (size_t i = n * 2; i < n * 2 + 2; ++i)
            master[i] = music[i] * pump + t.kick[i] * 0.6f + t.drums[i] * 1.5f +
                        t.cymbals[i] * 2.4f + t.fx[i] * 0.8f + room[i];
    }
    BlockDc(master);
    // The variation opens out of a lowpass over its first two bars; the
    // breakdown is heard through one that opens in its second bar.
    SweepLowpass(master, BeatTime(11 * 4), BeatTime(11 * 4), BeatTime(13 * 4), 1200, 18000);
    const int breakdown = SectionBeat(Section::Breakdown), climax = SectionBeat(Section::Climax);
    SweepLowpass(master, BeatTime(breakdown), BeatTime(breakdown + 4), BeatTime(climax), 1000,
                 18000);

    for (size_t n = 0; n < frames; ++n) {
        const double time = n / kRate;
        const double into = (time - kFadeStart) / (kFadeEnd - kFadeStart);
        const double fade = into < 0 ? 1 : into < 1 ? 0.5 + 0.5 * std::cos(M_PI * into) : 0;
        const double gain = SectionGain(time);
        for (int c = 0; c < 2; ++c) {
            float& s = master[n * 2 + c];
            s = float(std::tanh(s * gain * 0.8) / 0.8 * fade);
        }
    }
    return master;
}

// Writes bus as a 32-bit float stereo WAV file; false when it cannot.
bool WriteWav(const char* path, const Bus& bus) {
    FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    const uint32_t data = uint32_t(bus.size() * sizeof(float));
    const auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, file); };
    const auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, file); };
    std::fwrite("RIFF", 1, 4, file);
    u32(36 + data);
    std::fwrite("WAVEfmt ", 1, 8, file);
    u32(16);
    u16(3);  // IEEE float
    u16(2);
    u32(uint32_t(kRate));
    u32(uint32_t(kRate) * 8);
    u16(8);
    u16(32);
    std::fwrite("data", 1, 4, file);
    u32(data);
    const bool written = std::fwrite(bus.data(), sizeof(float), bus.size(), file) == bus.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    const char *rawPath = nullptr, *leadPath = nullptr;
    bool usage = argc < 2;
    for (int i = 2; i < argc && !usage; i += 2) {
        const bool raw = std::strcmp(argv[i], "--raw") == 0,
                   lead = std::strcmp(argv[i], "--lead") == 0;
        if (i + 1 >= argc || !(raw || lead)) usage = true;
        else (raw ? rawPath : leadPath) = argv[i + 1];
    }
    if (usage) {
        std::fprintf(stderr, "usage: soundtrack OUT.mp3 [--raw MIX.raw] [--lead LEAD.wav]\n");
        return 2;
    }
    const size_t frames = size_t(kLength * kRate);
    Tracks t;
    for (Bus* bus : {&t.kick, &t.drums, &t.cymbals, &t.bass, &t.pads, &t.lead, &t.keys, &t.fx})
        bus->assign(frames * 2, 0.0f);
    Compose(t);
    if (leadPath) {
        Bus lead = t.lead;
        for (float& s : lead) s *= kLeadGain;
        if (!WriteWav(leadPath, lead)) {
            std::fprintf(stderr, "soundtrack: cannot write %s\n", leadPath);
            return 1;
        }
    }
    Bus master = MixDown(t);
    Master(master, kLoudness, kCeiling);

    if (rawPath) {
        FILE* raw = std::fopen(rawPath, "wb");
        const bool written =
            raw && std::fwrite(master.data(), sizeof(float), master.size(), raw) == master.size();
        if (!raw || std::fclose(raw) != 0 || !written) {
            std::fprintf(stderr, "soundtrack: cannot write %s\n", rawPath);
            return 1;
        }
    }
    if (!EncodeMp3(argv[1], master.data(), uint32_t(frames), 256)) {
        std::fprintf(stderr, "soundtrack: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
