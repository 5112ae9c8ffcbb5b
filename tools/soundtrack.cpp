// soundtrack OUT.mp3 [OUT.raw]: renders the show's music, "ferrowind", and
// encodes it to MP3 (OUT.raw, when given, receives the same PCM as raw
// 32-bit float stereo, for listening tests).
//
// A minor, 100 beats per minute: one beat is 0.6 s, the time in which the
// film strip rises by one row, and the beat grid is laid so that a bar
// starts at 8.0 s, when the strip starts. The chords run i-VI-III-VII
// (Am F C G), one per bar.
//   0-8 s     intro: pads out of silence, plucks, hats and a riser into 8 s
//   8-62 s    main: four-on-the-floor kick, claps, hats, off-beat bass,
//             pumping pads and the lead motif; new layers every 8 bars
//             (arpeggio and harmony at 27.2 s, a thinner breakdown at
//             46.4 s, everything at 51.2 s) and a snare fill from 60.8 s
//   62-70 s   closing: the motif once more over slowing drums, a last A
//             minor chord, a fade to silence by 70.3 s; silence to 73 s
// Deterministic: the same bytes on every run.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "mp3_encode.h"
#include "soundtrack_voices.h"

namespace {

constexpr double kBeat = 0.6;
constexpr double kGridStart = 0.8;  // beat 0; beat 12 (bar 3) falls on 8.0 s
constexpr double kLength = 73.0;
constexpr int kMainFirstBar = 3;    // 8.0 s
constexpr int kMainBars = 22;       // to 60.8 s; the fill runs to 62.0 s
constexpr int kClosingBeat = 102;   // 62.0 s

double BeatTime(double beat) { return kGridStart + beat * kBeat; }

struct Chord {
    int root;       // bass note (MIDI)
    int pad[4];     // voicing
    int tones[3];   // root, third, fifth for the arpeggio (MIDI, octave 4)
};
// i - VI - III - VII in A minor.
const Chord kChords[4] = {
    {33, {57, 60, 64, 69}, {69, 72, 76}},  // Am
    {29, {53, 57, 60, 65}, {65, 69, 72}},  // F
    {36, {55, 60, 64, 67}, {72, 76, 79}},  // C
    {31, {55, 59, 62, 67}, {67, 71, 74}},  // G
};

int ChordOfBar(int bar) {
    constexpr int intro[kMainFirstBar] = {0, 1, 3};  // Am F G
    if (bar < kMainFirstBar) return intro[bar];
    return (bar - kMainFirstBar) % 4;
}

struct Note {
    double beat, length;
    int midi;
};
// The motif: four bars over Am F C G; the second ending rises to E.
const Note kMotif[] = {
    {0, 1, 69}, {1, 0.5, 72}, {1.5, 0.5, 76}, {2, 1, 81}, {3, 0.5, 79}, {3.5, 0.5, 76},
    {4, 1.5, 77}, {5.5, 0.5, 76}, {6, 1, 72}, {7, 1, 69},
    {8, 0.5, 67}, {8.5, 0.5, 72}, {9, 1, 76}, {10, 1, 79}, {11, 0.5, 76}, {11.5, 0.5, 79},
};
const Note kEndingA[] = {{12, 1.5, 74}, {13.5, 0.5, 71}, {14, 1, 74}, {15, 1, 79}};
const Note kEndingB[] = {{12, 1, 74}, {13, 1, 71}, {14, 2, 76}};

// The diatonic third below a note of A minor, for the harmony line.
int ThirdBelow(int midi) {
    const int pc = midi % 12;
    const bool major = pc == 9 || pc == 11 || pc == 4;  // below A, B and E: F, G, C
    return midi - (major ? 4 : 3);
}

struct Buses {
    Bus drums, bass, pads, lead, echo, master;
};

void AddPhrase(Bus& bus, Bus& echo, double startBeat, bool secondEnding, int transpose,
               float gain, bool harmony) {
    auto play = [&](const Note& note) {
        const double time = BeatTime(startBeat + note.beat);
        const double length = note.length * kBeat * 0.92;
        AddLead(bus, time, length, note.midi + transpose, gain, -0.1f);
        AddLead(echo, time, length, note.midi + transpose, gain * 0.45f, 0);
        if (harmony)
            AddLead(bus, time, length, ThirdBelow(note.midi) + transpose, gain * 0.55f, 0.35f);
    };
    for (const Note& note : kMotif) play(note);
    if (secondEnding)
        for (const Note& note : kEndingB) play(note);
    else
        for (const Note& note : kEndingA) play(note);
}

void Compose(Buses& b) {
    // Intro: a pad swelling out of silence, plucks from the second bar, hats
    // and a riser in the last bar.
    for (int bar = 0; bar < kMainFirstBar; ++bar) {
        const Chord& chord = kChords[ChordOfBar(bar)];
        const double start = bar == 0 ? 0.0 : BeatTime(bar * 4);
        const double length = BeatTime(bar * 4 + 4) - start;
        AddPad(b.pads, start, length, chord.pad, 4, 0.55f, bar == 0 ? 2.0 : 0.3, 0.4,
               0.15f + 0.15f * bar);
        AddBass(b.bass, BeatTime(bar * 4), 4 * kBeat * 0.95, chord.root, 0.35f);
        if (bar >= 1)
            for (int step = 0; step < 8; ++step)
                AddPluck(b.echo, BeatTime(bar * 4 + step * 0.5),
                         chord.tones[(step * 2) % 3] + 12 * (step % 2), 0.16f,
                         step % 2 ? 0.4f : -0.4f);
    }
    for (int step = 0; step < 8; ++step)
        AddHat(b.drums, BeatTime(8 + step * 0.5), 0.05f + 0.02f * step, false, 0.3f, 900 + step);
    AddRiser(b.drums, BeatTime(8), 4 * kBeat, 0.5f);
    for (int step = 0; step < 8; ++step)  // a snare roll over the last two beats
        AddClap(b.drums, BeatTime(10 + step * 0.25), 0.15f + 0.07f * step);

    // Main part.
    for (int i = 0; i < kMainBars; ++i) {
        const int bar = kMainFirstBar + i;
        const int beat0 = bar * 4;
        const Chord& chord = kChords[ChordOfBar(bar)];
        const bool breakdown = i == 16 || i == 17;  // 46.4 - 51.2 s
        const bool rolling = i >= 8 && !breakdown;  // 16th bass from 27.2 s

        for (int beat = 0; beat < 4; ++beat) {
            AddKick(b.drums, BeatTime(beat0 + beat), breakdown && beat % 2 ? 0.45f : 0.8f);
            if (beat % 2 == 1) AddClap(b.drums, BeatTime(beat0 + beat), 0.5f);
            if (breakdown) continue;
            for (int s = 0; s < 4; ++s) {
                const uint32_t seed = uint32_t(beat0 * 4 + beat * 4 + s);
                const bool open = s == 2;
                const float gain = open ? 0.16f : (s % 2 ? 0.09f : 0.06f);
                AddHat(b.drums, BeatTime(beat0 + beat + s * 0.25), gain, open,
                       s % 2 ? 0.35f : -0.2f, seed);
            }
        }
        if (i == 0 || i == 8 || i == 18) AddCrash(b.drums, BeatTime(beat0), 0.3f, uint32_t(bar));

        AddPad(b.pads, BeatTime(beat0), 4 * kBeat, chord.pad, 4, breakdown ? 0.7f : 0.55f,
               0.05, 0.25, breakdown ? 0.8f : 0.45f);

        if (!breakdown) {
            for (int beat = 0; beat < 4; ++beat) {
                if (rolling) {
                    for (int s = 1; s < 4; ++s)
                        AddBass(b.bass, BeatTime(beat0 + beat + s * 0.25), kBeat * 0.2,
                                chord.root + (s == 2 ? 12 : 0), 0.5f);
                } else {
                    AddBass(b.bass, BeatTime(beat0 + beat + 0.5), kBeat * 0.42,
                            chord.root + (beat % 2 ? 12 : 0), 0.55f);
                }
            }
        }
        if (i >= 8 && !breakdown)  // the arpeggio, 16ths over two octaves
            for (int s = 0; s < 16; ++s) {
                const int midi = chord.tones[s % 3] + 12 * ((s / 3) % 2);
                AddPluck(b.echo, BeatTime(beat0 + s * 0.25), midi, 0.11f, s % 2 ? 0.5f : -0.5f);
            }
    }
    // The lead: the motif twice, with harmony twice, then long notes over
    // the breakdown and the motif an octave up to close the part.
    for (int phrase = 0; phrase < 4; ++phrase)
        AddPhrase(b.lead, b.echo, (kMainFirstBar + phrase * 4) * 4, phrase % 2 == 1, 0, 0.28f,
                  phrase >= 2);
    AddLead(b.lead, BeatTime(19 * 4), 4 * kBeat, 76, 0.24f, 0);
    AddLead(b.lead, BeatTime(20 * 4), 4 * kBeat, 77, 0.24f, 0);
    AddPhrase(b.lead, b.echo, 21 * 4, true, 12, 0.2f, true);

    // The fill: two beats of snares rising into the closing, kick on the beats.
    for (int beat = 0; beat < 2; ++beat) AddKick(b.drums, BeatTime(100 + beat), 0.8f);
    for (int step = 0; step < 8; ++step)
        AddClap(b.drums, BeatTime(100 + step * 0.25), 0.2f + 0.05f * step);
    AddRiser(b.drums, BeatTime(100), 2 * kBeat, 0.35f);

    // Closing: Am, F, then a last Am that rings out.
    const double closing = BeatTime(kClosingBeat);
    AddCrash(b.drums, closing, 0.35f, 99);
    for (int beat = 0; beat < 8; ++beat) {
        AddKick(b.drums, BeatTime(kClosingBeat + beat), 0.75f * (1 - beat / 9.0f));
        if (beat % 2) AddClap(b.drums, BeatTime(kClosingBeat + beat), 0.35f * (1 - beat / 9.0f));
    }
    for (int step = 0; step < 16; ++step)
        AddHat(b.drums, BeatTime(kClosingBeat + step * 0.5), 0.12f * (1 - step / 17.0f),
               step % 2 == 1, 0.3f, 5000 + step);
    const int closingChords[3] = {0, 1, 0};
    for (int c = 0; c < 3; ++c) {
        const Chord& chord = kChords[closingChords[c]];
        const double start = BeatTime(kClosingBeat + c * 4);
        const double length = c < 2 ? 4 * kBeat : 3.0;
        AddPad(b.pads, start, length, chord.pad, 4, 0.6f, 0.05, c < 2 ? 0.25 : 1.0, 0.4f);
        AddBass(b.bass, start, length * 0.9, chord.root, 0.45f);
    }
    for (const Note& note : kMotif)
        if (note.beat < 8) {
            const double time = BeatTime(kClosingBeat + note.beat);
            AddLead(b.lead, time, note.length * kBeat * 0.92, note.midi, 0.26f, -0.1f);
            AddLead(b.echo, time, note.length * kBeat * 0.92, note.midi, 0.12f, 0);
        }
    AddLead(b.lead, BeatTime(kClosingBeat + 8), 2.6, 69, 0.24f, 0);
    AddLead(b.echo, BeatTime(kClosingBeat + 8), 2.6, 69, 0.12f, 0);
}

// The pads and bass duck after every kick of the main part and the closing.
double Pump(double time) {
    if (time < BeatTime(12) || time > BeatTime(kClosingBeat + 8)) return 1;
    const double since = std::fmod(time - kGridStart, kBeat);
    return 1 - 0.55 * std::exp(-since / 0.11);
}

// A ping-pong echo three sixteenths long, darkened on every repeat.
void Echo(const Bus& in, Bus& out) {
    const size_t delay = size_t(std::lround(0.75 * kBeat * kRate));
    std::vector<float> left(delay, 0), right(delay, 0);
    double toneL = 0, toneR = 0;
    for (size_t n = 0; n * 2 < in.size(); ++n) {
        const size_t at = n % delay;
        const float wetL = left[at], wetR = right[at];
        toneL += 0.45 * ((in[n * 2] + in[n * 2 + 1]) * 0.5 + wetR * 0.45 - toneL);
        toneR += 0.45 * (wetL * 0.45 - toneR);
        left[at] = float(toneL);
        right[at] = float(toneR);
        out[n * 2] += in[n * 2] * 0.8f + wetL * 0.5f;
        out[n * 2 + 1] += in[n * 2 + 1] * 0.8f + wetR * 0.5f;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: soundtrack OUT.mp3 [OUT.raw]\n");
        return 2;
    }
    const size_t frames = size_t(kLength * kRate);
    Buses b;
    for (Bus* bus : {&b.drums, &b.bass, &b.pads, &b.lead, &b.echo, &b.master})
        bus->assign(frames * 2, 0.0f);
    Compose(b);

    Echo(b.echo, b.master);
    for (size_t n = 0; n < frames; ++n) {
        const double t = n / kRate;
        const double pump = Pump(t);
        // The closing fades from 66 s to silence at 70.3 s.
        const double fade = t < 66 ? 1 : t < 70.3 ? 0.5 + 0.5 * std::cos(M_PI * (t - 66) / 4.3) : 0;
        for (int c = 0; c < 2; ++c) {
            const size_t i = n * 2 + c;
            const double mix = b.drums[i] * 0.9 + (b.bass[i] * 0.8 + b.pads[i] * 0.5) * pump +
                               b.lead[i] * 0.7 + b.master[i] * 0.6;
            b.master[i] = float(std::tanh(mix * 1.1) * 0.9 * fade);
        }
    }
    if (argc > 2) {
        if (FILE* raw = std::fopen(argv[2], "wb")) {
            std::fwrite(b.master.data(), sizeof(float), b.master.size(), raw);
            std::fclose(raw);
        }
    }
    if (!EncodeMp3(argv[1], b.master.data(), uint32_t(frames), 256)) {
        std::fprintf(stderr, "soundtrack: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
