// The arrangement of soundtrack_score.h, section by section. Bars are
// counted from beat 0 (bar b starts on beat 4b); the main part's bars are
// 3 to 24, the breakdown starts on bar 19 (46.4 s), the fill is bar 25 and
// the coda starts on bar 26 (63.2 s). Every kick comes from
// the section map's kick grid (HasKick), in one place: Kicks.

#include "soundtrack_score.h"

#include "soundtrack_effects.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

struct Chord {
    int root;      // bass note (MIDI)
    int pad[4];    // voicing
    int tones[4];  // for the arpeggio and the plucks (octave 4)
};

const Chord Am = {33, {57, 60, 64, 69}, {69, 72, 76, 79}};
const Chord F = {29, {53, 57, 60, 65}, {65, 69, 72, 76}};
const Chord C = {36, {55, 60, 64, 67}, {72, 76, 79, 83}};
const Chord G = {31, {55, 59, 62, 67}, {67, 71, 74, 77}};
const Chord Em = {40, {55, 59, 64, 71}, {64, 67, 71, 74}};
const Chord Dm = {38, {57, 62, 65, 69}, {62, 65, 69, 72}};
const Chord E = {40, {56, 59, 64, 68}, {64, 68, 71, 76}};
const Chord Fmaj7 = {29, {53, 60, 64, 69}, {65, 69, 72, 76}};
const Chord Gsus4 = {31, {55, 60, 62, 67}, {67, 72, 74, 79}};
const Chord Am9 = {33, {57, 64, 71, 72}, {69, 71, 76, 84}};  // the coda's, with the ninth
// The theme's second phrase: the same roots' neighbours, in sevenths.
const Chord Am7 = {33, {55, 60, 64, 69}, {67, 69, 72, 76}};
const Chord Dm7 = {38, {57, 60, 62, 65}, {62, 65, 69, 72}};
const Chord Cmaj7 = {36, {55, 59, 60, 64}, {71, 72, 76, 79}};
const Chord Em7 = {40, {55, 59, 62, 64}, {64, 67, 71, 74}};

struct Note {
    double beat, length;  // beats from the phrase's start
    int midi;
};

// The hook: two bars over Am F, a leap to the top of the octave and a fall
// back through it. Stated at 8.0 s, answered at 27.2 s, doubled at 51.2 s
// and sung slowly once more over the closing card.
const Note kHookHead[] = {{0, 0.75, 76}, {0.75, 0.75, 81}, {1.5, 0.5, 83},
                          {2, 1, 84},    {3, 0.5, 83},     {3.5, 0.5, 79}};
const Note kHookTail[] = {{4, 1.5, 81}, {5.5, 0.5, 76}, {6, 0.5, 77}, {6.5, 0.5, 76}, {7, 1, 72}};
// The theme's first phrase goes on over C G.
const Note kThemeOn[] = {{8, 0.5, 79},  {8.5, 0.5, 76}, {9, 1, 72},   {10, 0.5, 74},
                         {10.5, 0.5, 76}, {11, 1, 79},  {12, 1.5, 74}, {13.5, 0.5, 71},
                         {14, 1, 74},   {15, 1, 79}};
// The second phrase keeps the hook's head and turns its tail toward the
// sevenths: down from D over Dm7, up to B over Cmaj7, home to E over Em7.
const Note kThemeAnswer[] = {{4, 0.5, 86}, {4.5, 0.5, 84}, {5, 1, 81},   {6, 0.5, 77},
                             {6.5, 0.5, 81}, {7, 1, 74},  {8, 1, 79},    {9, 0.5, 76},
                             {9.5, 0.5, 79}, {10, 1, 83}, {11, 1, 84},   {12, 1, 83},
                             {13, 1, 79},  {14, 2, 76}};

// The variation answers the hook a fourth away over F G, then runs on over
// Em Am, and higher over Dm G C E.
const Note kVariation[] = {
    {0, 0.75, 72}, {0.75, 0.75, 77}, {1.5, 0.5, 79}, {2, 1, 81}, {3, 0.5, 79}, {3.5, 0.5, 76},
    {4, 1.5, 79}, {5.5, 0.5, 74}, {6, 0.5, 76}, {6.5, 0.5, 74}, {7, 1, 71},
    {8, 0.75, 76}, {8.75, 0.75, 79}, {9.5, 0.5, 83}, {10, 1, 81}, {11, 0.5, 79}, {11.5, 0.5, 76},
    {12, 1.5, 81}, {13.5, 0.5, 79}, {14, 1, 76}, {15, 1, 72},
    {16, 0.75, 74}, {16.75, 0.75, 77}, {17.5, 0.5, 81}, {18, 1, 86}, {19, 0.5, 84}, {19.5, 0.5, 81},
    {20, 0.5, 86}, {20.5, 0.5, 84}, {21, 0.5, 83}, {21.5, 0.5, 81}, {22, 1, 77}, {23, 0.5, 79},
    {23.5, 0.5, 83},
    {24, 1.5, 84}, {25.5, 0.5, 83}, {26, 1, 79}, {27, 1, 76},
    {28, 1, 80}, {29, 1, 83}, {30, 2, 76},
};

// The climax: the hook's head again, its tail turned over G, then a climb
// over F and the top of the song over E.
const Note kClimax[] = {
    {4, 1.5, 83}, {5.5, 0.5, 79}, {6, 0.5, 81}, {6.5, 0.5, 79}, {7, 1, 74},
    {8, 0.5, 72}, {8.5, 0.5, 77}, {9, 0.5, 81}, {9.5, 1, 84}, {10.5, 0.5, 81}, {11, 0.5, 77},
    {11.5, 0.5, 72},
    {12, 0.5, 80}, {12.5, 0.5, 83}, {13, 0.5, 86}, {13.5, 1, 88}, {14.5, 0.5, 86}, {15, 1, 83},
};

// The coda: the hook's head at half speed, landing on A (beats from 63.2 s).
const Note kCoda[] = {{0, 1.5, 76}, {1.5, 1.5, 81}, {3, 1, 83}, {4, 2, 84},
                      {6, 1, 83},   {7, 1, 79},     {8, 4, 81}};

// The variation's second melody: long notes answering the line over
// Dm G C E, in the bells and a soft lead.
const Note kCounter[] = {{0, 2, 77}, {2, 2, 76}, {4, 2, 74}, {6, 2, 71},
                         {8, 2, 72}, {10, 2, 76}, {12, 2, 80}, {14, 2, 83}};

// Bells over the breakdown.
const Note kBells[] = {{0, 1.5, 84}, {1.5, 1.5, 81}, {3, 1, 76},
                       {4, 1.5, 86}, {5.5, 1, 83}, {6.5, 0.5, 79}, {7, 1, 81}};

// The diatonic third below a note of A minor (harmonic, for G sharp).
int ThirdBelow(int midi) {
    const int pc = midi % 12;
    const bool major = pc == 9 || pc == 11 || pc == 4 || pc == 8;  // to F, G, C, E
    return midi - (major ? 4 : 3);
}

struct Line {
    float gain = 0.28f, pan = -0.1f, brightness = 0.8f;
    int transpose = 0;
    bool harmony = false;
    bool doubled = false;  // a second voice an octave below
};

template <size_t N>
void Play(Tracks& t, const Note (&notes)[N], double startBeat, const Line& line) {
    for (const Note& note : notes) {
        const double time = BeatTime(startBeat + note.beat);
        const double length = note.length * kBeat * 0.6;
        const int midi = note.midi + line.transpose;
        AddLead(t.lead, time, length, midi, line.gain, line.pan, line.brightness);
        // An octave above, quieter and to the other side: the lead's edge.
        AddLead(t.lead, time, length, midi + 12, line.gain * 0.7f, -line.pan - 0.2f,
                line.brightness);
        if (line.harmony)
            AddLead(t.lead, time, length, ThirdBelow(note.midi) + line.transpose,
                    line.gain * 0.5f, 0.4f, line.brightness);
        if (line.doubled)
            AddLead(t.lead, time, length, midi - 12, line.gain * 0.6f, 0.3f, line.brightness);
    }
}

uint32_t Seed(double beat) { return uint32_t(beat * 4 + 0.5) * 7919u; }

// One bar of the pad, with the bass's root under it when held.
void PadBar(Tracks& t, int bar, const Chord& chord, float gain, float brightness) {
    AddPad(t.pads, BeatTime(bar * 4), 4 * kBeat, chord.pad, 4, gain, 0.05, 0.25, brightness);
}

// Bass patterns, one bar each. The off-beat one starts on any beat and
// leaves the kicks alone: eighths between them, the octave on every second.
void OffBeatBass(Tracks& t, int beat0, const Chord& chord, float gain) {
    for (int beat = 0; beat < 4; ++beat)
        AddBass(t.bass, BeatTime(beat0 + beat + 0.5), kBeat * 0.42,
                chord.root + (beat % 2 ? 12 : 0), gain);
}
void RollingBass(Tracks& t, int bar, const Chord& chord, bool withFifth) {
    for (int beat = 0; beat < 4; ++beat)
        for (int s = 1; s < 4; ++s) {
            const int step = s == 2 ? 12 : (s == 3 && withFifth ? 7 : 0);
            AddBass(t.bass, BeatTime(bar * 4 + beat + s * 0.25), kBeat * 0.2, chord.root + step,
                    0.5f);
        }
}

// Sixteenths over the chord's tones, two octaves from octave 5.
void Arpeggio(Tracks& t, int bar, const Chord& chord, float gain) {
    for (int s = 0; s < 16; ++s) {
        const int midi = chord.tones[s % 3] + 12 + 12 * ((s / 3) % 2);
        AddPluck(t.keys, BeatTime(bar * 4 + s * 0.25), midi, gain, s % 2 ? 0.55f : -0.55f);
    }
}
// Eighths up and down the chord's four tones, in octave 5.
void Plucks(Tracks& t, int bar, const Chord& chord, float gain) {
    constexpr int order[8] = {0, 1, 2, 3, 2, 1, 2, 3};
    for (int e = 0; e < 8; ++e)
        AddPluck(t.keys, BeatTime(bar * 4 + e * 0.5), chord.tones[order[e]] + 12, gain,
                 e % 2 ? 0.4f : -0.4f);
}

// The kick of a beat on the grid: downbeats accented, the climax harder,
// the fill's bar even; then the coda's downbeat, the hit the groove resolves
// on, and a soft last kick after it.
float KickGain(int beat) {
    const float accent = beat % 4 == 0 ? 0.05f : beat % 2 ? -0.03f : 0;
    if (beat == kCodaBeat) return 0.95f;
    if (beat == kLastKickBeat) return 0.6f;
    switch (SectionAt(uint32_t(BeatTime(beat) * 1000 + 0.5)).section) {
    case Section::Climax: return 0.9f + accent;
    case Section::Fill:
    case Section::Closing: return 0.85f;
    default: return 0.82f + accent;
    }
}

void Kicks(Tracks& t) {
    for (int beat = 0; beat <= kLastKickBeat; ++beat)
        if (HasKick(beat)) AddKick(t.kick, BeatTime(beat), KickGain(beat));
}

// A snare roll over beats [from, to) of the song, in steps of step beats,
// rising from gain0 to gain1.
void SnareRoll(Tracks& t, double from, double to, double step, float gain0, float gain1) {
    const int count = int((to - from) / step + 0.5);
    for (int i = 0; i < count; ++i) {
        const float x = count > 1 ? float(i) / float(count - 1) : 1;
        AddSnare(t.drums, BeatTime(from + i * step), gain0 + (gain1 - gain0) * x,
                 (i % 2 ? 0.2f : -0.2f) * x);
    }
}

// Toms down the sixteenths after a beat's kick.
void TomFill(Tracks& t, double beat, float gain) {
    constexpr double pitches[3] = {190, 145, 110};
    for (int s = 1; s < 4; ++s)
        AddTom(t.drums, BeatTime(beat + s * 0.25), pitches[s - 1], gain, 0.6f - s * 0.4f);
}

void Intro(Tracks& t) {
    const Chord* chords[3] = {&Am, &F, &G};
    for (int bar = 0; bar < 3; ++bar) {
        const Chord& chord = *chords[bar];
        const double start = bar == 0 ? 0.0 : BeatTime(bar * 4);
        const double length = BeatTime(bar * 4 + 4) - start;
        AddPad(t.pads, start, length, chord.pad, 4, 0.55f, bar == 0 ? 2.0 : 0.3, 0.4,
               0.2f + 0.2f * bar);
        AddBass(t.bass, BeatTime(bar * 4), 4 * kBeat * 0.95, chord.root, 0.35f);
        if (bar >= 1) Plucks(t, bar, chord, 0.14f);
        for (int s = 0; s < 16 && bar >= 1; ++s)
            AddShaker(t.cymbals, BeatTime(bar * 4 + s * 0.25), 0.05f + 0.04f * (s % 2) * bar,
                      s % 2 ? 0.5f : -0.5f, Seed(bar * 4 + s * 0.25));
    }
    AddBell(t.keys, BeatTime(0), 81, 0.12f, -0.3f);
    AddBell(t.keys, BeatTime(4), 84, 0.12f, 0.3f);
    // The hats come in softly: the first is the first sharp sound of the
    // track, over a quiet intro.
    for (int step = 0; step < 8; ++step)
        AddHat(t.cymbals, BeatTime(8 + step * 0.5), 0.015f + 0.02f * step, step % 2, 0.3f,
               900 + step);
    AddRiser(t.fx, BeatTime(8), 4 * kBeat, 0.5f);
    SnareRoll(t, 10, 12, 0.25, 0.1f, 0.45f);
}

// Bars 3-10.
void Theme(Tracks& t) {
    // The second phrase colours the chords: Am7 Dm7 Cmaj7 Em7.
    const Chord* chords[8] = {&Am, &F, &C, &G, &Am7, &Dm7, &Cmaj7, &Em7};
    for (int i = 0; i < 8; ++i) {
        const int bar = 3 + i, beat0 = bar * 4;
        const Chord& chord = *chords[i];
        for (int beat : {1, 3}) AddClap(t.drums, BeatTime(beat0 + beat), 0.55f);
        for (int s = 0; s < 16; ++s) {
            const double beat = beat0 + s * 0.25;
            const bool open = s % 4 == 2;
            AddHat(t.cymbals, BeatTime(beat), open ? 0.15f : (s % 2 ? 0.08f : 0.05f), open,
                   s % 2 ? 0.35f : -0.25f, Seed(beat));
            if (i >= 4 && s % 2)
                AddShaker(t.cymbals, BeatTime(beat), 0.09f, -0.6f, Seed(beat) + 1);
        }
        if (i % 4 == 0) AddCrash(t.cymbals, BeatTime(beat0), 0.3f, uint32_t(bar));
        PadBar(t, bar, chord, 0.5f, 0.3f + 0.05f * float(i));  // the filter opens
        OffBeatBass(t, beat0, chord, 0.55f);
        if (i >= 2) Plucks(t, bar, chord, 0.1f);
        // A counter-line of bells on the second phrase's offbeats.
        if (i >= 4)
            for (int k = 0; k < 2; ++k)
                AddBell(t.keys, BeatTime(beat0 + 1.5 + 2 * k), chord.tones[(i + k * 2) % 4] + 12,
                        0.1f, k ? 0.45f : -0.45f);
    }
    Play(t, kHookHead, 3 * 4, {});
    Play(t, kHookTail, 3 * 4, {});
    Play(t, kThemeOn, 3 * 4, {});
    const Line answer = {0.28f, -0.1f, 0.85f, 0, true};
    Play(t, kHookHead, 7 * 4, answer);
    Play(t, kThemeAnswer, 7 * 4, answer);
    TomFill(t, 10 * 4 + 3, 0.5f);
}

// Bars 11-18.
void Variation(Tracks& t) {
    const Chord* chords[8] = {&F, &G, &Em, &Am, &Dm, &G, &C, &E};
    for (int i = 0; i < 8; ++i) {
        const int bar = 11 + i, beat0 = bar * 4;
        const Chord& chord = *chords[i];
        const bool last = i == 7;
        for (int beat : {1, 3}) {
            if (last && beat == 3) continue;  // the roll takes over
            AddSnare(t.drums, BeatTime(beat0 + beat), 0.5f, 0);
            AddClap(t.drums, BeatTime(beat0 + beat), 0.2f);
        }
        for (int s = 0; s < 16; ++s) {
            const double beat = beat0 + s * 0.25;
            if (!last && (s == 7 || s == 10 || s == 15)) AddSnare(t.drums, BeatTime(beat), 0.12f, 0.3f);
            if (s % 4 == 2) AddRide(t.cymbals, BeatTime(beat), 0.3f, 0.3f);
            if (s % 2) AddHat(t.cymbals, BeatTime(beat), 0.06f, false, -0.35f, Seed(beat));
            if (s % 2) AddShaker(t.cymbals, BeatTime(beat), 0.09f, 0.55f, Seed(beat) + 2);
        }
        if (i % 4 == 0) AddCrash(t.cymbals, BeatTime(beat0), 0.3f, uint32_t(bar));
        PadBar(t, bar, chord, i < 4 ? 0.5f : 0.75f, 0.55f);
        RollingBass(t, bar, chord, false);
        Arpeggio(t, bar, chord, 0.085f);
    }
    Play(t, kVariation, 11 * 4, {0.26f, -0.15f, 0.9f, 0, false});
    // The second half gains its harmony.
    for (const Note& note : kVariation)
        if (note.beat >= 16)
            AddLead(t.lead, BeatTime(11 * 4 + note.beat), note.length * kBeat * 0.92,
                    ThirdBelow(note.midi), 0.13f, 0.45f, 0.75f);
    // The second half's second melody.
    for (const Note& note : kCounter) {
        AddBell(t.keys, BeatTime(15 * 4 + note.beat), note.midi, 0.12f, 0.5f);
        AddLead(t.lead, BeatTime(15 * 4 + note.beat), note.length * kBeat * 0.9, note.midi - 12,
                0.1f, 0.55f, 0.2f);
    }
    // The second half's pads are chopped in sixteenths.
    Gate(t.pads, BeatTime(15 * 4), BeatTime(19 * 4), kBeat / 4, 0xB5B5);
    SnareRoll(t, 18 * 4 + 2, 18 * 4 + 4, 0.125, 0.12f, 0.5f);
    AddRiser(t.fx, BeatTime(18 * 4), 4 * kBeat, 0.4f);
}

// Bars 19-20: 46.4-51.2 s.
void Breakdown(Tracks& t) {
    const Chord* chords[2] = {&Fmaj7, &Gsus4};
    for (int i = 0; i < 2; ++i) {
        const int bar = 19 + i, beat0 = bar * 4;
        const Chord& chord = *chords[i];
        // The drop: no kick (the grid leaves these beats empty) and no bass.
        AddPad(t.pads, BeatTime(beat0), 4 * kBeat, chord.pad, 4, 0.45f, 0.3, 0.5, 0.1f);
        for (int e = 0; e < 8; ++e)
            AddShaker(t.cymbals, BeatTime(beat0 + e * 0.5), e % 2 ? 0.07f : 0.04f, 0.4f,
                      Seed(beat0 + e * 0.5) + 3);
    }
    AddClap(t.drums, BeatTime(19 * 4 + 3), 0.4f);
    for (const Note& note : kBells)
        AddBell(t.keys, BeatTime(19 * 4 + note.beat), note.midi - 12, 0.2f,
                note.beat < 4 ? -0.35f : 0.35f);
    AddLead(t.lead, BeatTime(19 * 4), 4 * kBeat * 0.95, 64, 0.14f, 0, 0);
    AddLead(t.lead, BeatTime(20 * 4), 4 * kBeat * 0.95, 74, 0.14f, 0, 0.3f);  // lifted for the build
    // The build: eighths, then sixteenths, then thirty-seconds into 51.2 s.
    SnareRoll(t, 20 * 4, 20 * 4 + 2, 0.5, 0.1f, 0.2f);
    SnareRoll(t, 20 * 4 + 2, 20 * 4 + 3, 0.25, 0.2f, 0.35f);
    SnareRoll(t, 20 * 4 + 3, 20 * 4 + 4, 0.125, 0.35f, 0.55f);
    AddRiser(t.fx, BeatTime(20 * 4), 4 * kBeat, 0.7f);
}

// Bars 21-24 and the fill, beats 100-101.
void Climax(Tracks& t) {
    const Chord* chords[4] = {&Am, &G, &F, &E};
    for (int i = 0; i < 4; ++i) {
        const int bar = 21 + i, beat0 = bar * 4;
        const Chord& chord = *chords[i];
        for (int beat : {1, 3}) {
            AddClap(t.drums, BeatTime(beat0 + beat), 0.45f);
            AddSnare(t.drums, BeatTime(beat0 + beat), 0.35f, 0);
        }
        for (int s = 0; s < 16; ++s) {
            const double beat = beat0 + s * 0.25;
            const bool open = s % 4 == 2;
            AddHat(t.cymbals, BeatTime(beat), open ? 0.15f : 0.06f, open, s % 2 ? 0.4f : -0.4f,
                   Seed(beat));
            if (s % 4 == 0) AddRide(t.cymbals, BeatTime(beat), 0.2f, -0.3f);
            if (s % 2) AddShaker(t.cymbals, BeatTime(beat), 0.08f, 0.6f, Seed(beat) + 4);
        }
        if (i % 2 == 0) AddCrash(t.cymbals, BeatTime(beat0), 0.35f, uint32_t(bar));
        PadBar(t, bar, chord, 0.75f, 0.65f);
        RollingBass(t, bar, chord, true);
        Arpeggio(t, bar, chord, 0.08f);
        // The climax's own layer: bright chord stabs on the off-beats.
        for (int beat = 0; beat < 4; ++beat)
            AddPad(t.keys, BeatTime(beat0 + beat + 0.5), 0.12, chord.tones, 4, 0.5f, 0.003, 0.1,
                   0.95f);
    }
    Gate(t.pads, BeatTime(21 * 4), BeatTime(25 * 4), kBeat / 4, 0x6D6D);
    // The hook doubled an octave below, and in the bells an octave above.
    const Line climax = {0.27f, -0.1f, 0.9f, 0, true, true};
    Play(t, kHookHead, 21 * 4, climax);
    Play(t, kClimax, 21 * 4, climax);
    for (const Note& note : kHookHead)
        AddBell(t.keys, BeatTime(21 * 4 + note.beat), note.midi + 12, 0.1f, 0.4f);
}

// The fill, bar 25 over E (60.8-63.2 s): one whole bar across the map's
// 62 s, kicks on its beats, snares and then toms rising into the coda.
void Fill(Tracks& t) {
    const int beat0 = kCodaBeat - 4;
    AddPad(t.pads, BeatTime(beat0), 4 * kBeat, E.pad, 4, 0.5f, 0.05, 0.2, 0.25f);
    for (int beat = 0; beat < 4; ++beat)
        AddBass(t.bass, BeatTime(beat0 + beat + 0.5), kBeat * 0.4, E.root + (beat % 2 ? 12 : 0),
                0.5f);
    for (int step = 0; step < 8; ++step)
        AddHat(t.cymbals, BeatTime(beat0 + step * 0.5), step % 2 ? 0.1f : 0.06f, step % 2,
               0.3f, 6000 + step);
    SnareRoll(t, beat0, beat0 + 2, 0.25, 0.2f, 0.4f);
    SnareRoll(t, beat0 + 2, beat0 + 3, 0.125, 0.35f, 0.55f);
    TomFill(t, beat0 + 2, 0.5f);
    TomFill(t, beat0 + 3, 0.6f);
    AddRiser(t.fx, BeatTime(beat0), 4 * kBeat, 0.45f);
}

// The coda, from bar 26 (63.2 s), as the strip leaves: the groove resolves
// on Am with a crash and the band's last chord, one more soft kick on the
// next beat and then none; over Am, Fmaj7 and a last Am with the ninth the
// hook is sung once more at half speed, in a soft lead and bells, and its
// last note and chord ring on under the closing card into the show's
// volume fade.
void Coda(Tracks& t) {
    const int coda = kCodaBeat;
    static_assert(kLastKickBeat == kCodaBeat + 1, "the coda's last kick follows its first beat");
    const double hit = BeatTime(coda);
    AddCrash(t.cymbals, hit, 0.4f, 109);
    AddClap(t.drums, hit, 0.35f);
    AddPad(t.keys, hit, 0.2, Am.tones, 4, 0.4f, 0.003, 1.4, 0.8f);

    const Chord* chords[3] = {&Am9, &Fmaj7, &Am9};
    for (int c = 0; c < 3; ++c) {
        const double start = BeatTime(coda + 4 * c);
        const bool last = c == 2;
        AddPad(t.pads, start, (last ? 6 : 4) * kBeat, chords[c]->pad, 4, 0.42f - 0.04f * float(c),
               c ? 0.6 : 0.01, last ? 1.5 : 0.8, 0.35f - 0.08f * float(c));
        // The first chord's bass waits for the kicks to end: a short note
        // on the hit, then the long one.
        const double bassFrom = c == 0 ? BeatTime(kLastKickBeat + 1) : start;
        const double bassLength = BeatTime(coda + 4 * c + (last ? 4.5 : 3.8)) - bassFrom;
        AddBass(t.bass, bassFrom, bassLength, chords[c]->root, 0.32f - 0.04f * float(c));
    }
    AddBass(t.bass, hit, kBeat * 0.5, Am.root, 0.5f);
    for (const Note& note : kCoda) {
        const double time = BeatTime(coda + note.beat);
        AddLead(t.lead, time, note.length * kBeat * 0.9, note.midi, 0.12f, -0.1f, 0.15f);
        AddBell(t.keys, time, note.midi, 0.13f, note.beat < 4 ? -0.3f : 0.3f);
    }
}

}  // namespace

double PumpDepth(double time) {
    if (time < BeatTime(kDropBeat) || time >= BeatTime(kLastKickBeat + 1)) return 0;
    if (time >= BeatTime(SectionBeat(Section::Breakdown)) &&
        time < BeatTime(SectionBeat(Section::Climax)))
        return 0;  // the breakdown floats
    return 0.95;
}

double SectionGain(double time) {
    const auto level = [](Section section) {
        switch (section) {
        case Section::Theme: return 0.8;
        case Section::Variation: return 0.9;
        case Section::Breakdown: return 0.95;
        case Section::Climax: return 1.15;
        case Section::Fill:
        case Section::Closing: return 1.1;  // one level across the fill's whole bar
        default: return 1.0;
        }
    };
    const double ms = time * 1000;
    const SectionSpan& span = SectionAt(uint32_t(std::max(0.0, ms)));
    double gain = level(span.section);
    // Glide from the previous section's level over the 20 ms either side of
    // the boundary, and toward the next one's.
    constexpr double kGlide = 20;
    for (const SectionSpan& other : kSections) {
        if (other.endMs == span.startMs && ms - span.startMs < kGlide) {
            const double x = (ms - span.startMs + kGlide) / (2 * kGlide);
            gain = level(other.section) + (gain - level(other.section)) * x;
        }
        if (other.startMs == span.endMs && span.endMs - ms < kGlide) {
            const double x = (span.endMs - ms + kGlide) / (2 * kGlide);
            gain = level(other.section) + (gain - level(other.section)) * x;
        }
    }
    return gain;
}

void Compose(Tracks& tracks) {
    Kicks(tracks);
    Intro(tracks);
    Theme(tracks);
    Variation(tracks);
    Breakdown(tracks);
    Climax(tracks);
    Fill(tracks);
    Coda(tracks);
}
