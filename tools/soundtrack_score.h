// The arrangement of "ferrowind": every note and hit of the track, written
// into one bus per instrument group. soundtrack.cpp mixes them.
//
// A minor, 100 beats per minute: one beat is 0.6 s, the time in which the
// film strip rises by one row; beat 0 falls on 0.8 s, so that a bar starts
// at 8.0 s, when the strip starts. The sections and the kicks are those of
// script/sections.h: a kick on every beat of its kick runs, none elsewhere.
// The hook, two bars that leap up the octave and fall back, is stated at
// 8.0 s, answered a fourth away at 27.2 s, doubled at 51.2 s and sung
// slowly over the closing card; no two bars of the lead that share a chord
// or a figure play the same notes.
//   0-8 s       intro: a pad out of silence, plucks, shakers and hats that
//               come in softly, a riser and a snare roll (Am F G)
//   8.0-27.2    theme: the hook over Am F, going on over C G; then its head
//               again over Am7 with a new tail down from D over Dm7 Cmaj7
//               Em7, in thirds, with bells on the off-beats; claps and
//               sixteenth hats, off-beat bass; the pads' filter opens bar by
//               bar; plucks join at 12.8; a tom fill ends it
//   27.2-46.4   variation: out of a lowpass that opens over two bars, the
//               hook answered over F G, then a syncopated line over Em Am and
//               Dm G C E with a second melody (bells and a soft lead) and the
//               pads chopped in sixteenths; snares with ghost notes, ride,
//               shakers, rolling bass, the arpeggio; a snare roll and a riser
//               end it
//   46.4-51.2   breakdown, the drop: two bars without kick or bass, Fmaj7
//               and Gsus4 on dark pads, bells, no pump, heard through a
//               lowpass; in the second bar the filter opens under a snare
//               roll and a riser: the build into the climax
//   51.2-60.8   climax: the hook doubled an octave below and in the bells
//               above, over Am G F E (the descending cadence), climbing to
//               the song's top over E; everything playing, off-beat chord
//               stabs (its own layer), the pads chopped in sixteenths,
//               crashes every two bars; the mix's loudest part
//   60.8-63.2   fill: one whole bar over E across the map's 62 s, snares
//               and then toms rising, kicks on its beats
//   63.2-71     coda: the groove resolves on Am with a crash as the strip
//               leaves, one soft last kick at 63.8 s and none after; over
//               Am, Fmaj7 and Am with the ninth the hook's head comes back
//               at half speed in a soft lead and bells, and its last note
//               rings under the closing card into the show's volume fade
//               (68-70 s); silent from 70.3 s
#pragma once

#include "script/sections.h"
#include "soundtrack_voices.h"

// The grid and the sections come from the show's one section map.
constexpr double kBeat = kBeatMs / 1000.0;           // seconds
constexpr double kGridStart = kGridStartMs / 1000.0;  // beat 0

// The beat on which a section starts.
constexpr int SectionBeat(Section section) {
    for (const SectionSpan& span : kSections)
        if (span.section == section) return int((span.startMs - kGridStartMs) / kBeatMs);
    return 0;
}
constexpr int kDropBeat = SectionBeat(Section::Theme);  // 8.0 s
// The coda's first beat: bar 26, 63.2 s, the bar after the fill's.
constexpr int kCodaBeat = 26 * 4;
constexpr int kLastKickBeat = kKickRuns[sizeof kKickRuns / sizeof kKickRuns[0] - 1].lastBeat;

inline double BeatTime(double beat) { return kGridStart + beat * kBeat; }

struct Tracks {
    Bus kick;     // kicks only: they drive the pump
    Bus drums;    // claps, snares, toms
    Bus cymbals;  // hats, shakers, ride, crashes
    Bus bass, pads, lead, keys;  // keys: plucks, arpeggios, stabs and bells
    Bus fx;       // risers
};

// How deep everything but the drums ducks under the kick at a time, 0 .. 1.
double PumpDepth(double time);
// The gain of the whole mix at a time: the sections' arc, quieter in the
// theme and louder in the climax, gliding over 40 ms at each boundary.
double SectionGain(double time);
// When the mix's own fade starts and where it reaches silence (seconds).
constexpr double kFadeStart = 69.0, kFadeEnd = 70.3;

void Compose(Tracks& tracks);
