// The show's clock in the shaders: the section map and the kick grid
// (sections.hlsli, generated from src/script/sections.h, the table the script
// and the soundtrack follow) read in whole milliseconds.
//
// The shaders get the clock as floats (now / 5000, or seconds): MsFrom*
// rounds them back to the whole milliseconds they were made from, so a
// boundary at 46,400 ms is met at 46,400 ms and not a frame late
// (now / 5000 * 5 gives 46.399998 there).

#include "sections.hlsli"

int MsFromSeconds(float seconds) { return int(floor(seconds * 1000.0 + 0.5)); }

// The section that holds ms; the closing from its start on, past its end too.
int SectionAt(int ms)
{
    int section = kSectionCount - 1;
    [unroll] for (int i = kSectionCount - 1; i >= 0; --i)
        if (ms < kSectionSpans[i].y) section = i;
    return section;
}

int SectionStartMs(int section) { return kSectionSpans[section].x; }
int SectionEndMs(int section) { return kSectionSpans[section].y; }

bool HasKick(int beat)
{
    bool kick = false;
    [unroll] for (int i = 0; i < kKickRunCount; ++i)
        kick = kick || (beat >= kKickRuns[i].x && beat <= kKickRuns[i].y);
    return kick;
}

// The beat at or before ms (beat 0 at kGridStartMs); -1 before it.
int BeatAt(int ms) { return ms < kGridStartMs ? -1 : (ms - kGridStartMs) / kBeatMs; }

int BeatStartMs(int beat) { return kGridStartMs + beat * kBeatMs; }

// Milliseconds since the kick of the beat that holds ms; -1 when that beat
// has no kick (the intro, the drop) or ms is before the grid.
int MsSinceKick(int ms)
{
    int beat = BeatAt(ms);
    return beat >= 0 && HasKick(beat) ? ms - BeatStartMs(beat) : -1;
}

// The light of the kick, 0..1: full at the kick, about a third of it 150 ms
// later, under a tenth from 330 ms on; nothing on a beat without a kick.
// The shaders scale it by the frame's bass bands.
float KickEnvelope(int ms)
{
    int since = MsSinceKick(ms);
    return since < 0 ? 0.0 : exp(-float(since) / 140.0);
}

// Where a beat falls in the music's phrasing, counted from the theme's first
// beat (the strip's downbeat): 2 on the first beat of a four-bar phrase, 1 on
// the first beat of another bar, 0 on the other three. A section's first
// beat counts 0: the section's own accent marks it.
int BeatAccent(int beat)
{
    int anchor = BeatAt(SectionStartMs(kSectionTheme));
    int inPhrase = ((beat - anchor) % 16 + 16) % 16;
    int ms = BeatStartMs(beat);
    if (SectionStartMs(SectionAt(ms)) == ms)
        return 0;
    return inPhrase == 0 ? 2 : inPhrase % 4 == 0 ? 1 : 0;
}

// How hard the kick of the beat that holds ms lands, by its place in the
// phrase: a bar's first beat over half again as hard as the other beats, a
// phrase's first beat twice as hard as a bar's.
float KickWeight(int ms)
{
    int accent = BeatAccent(max(BeatAt(ms), 0));
    return accent == 2 ? 3.5 : accent == 1 ? 1.75 : 1.1;
}

// A stable dither threshold at a pixel, -0.5..0.5 of one 8-bit step (an
// interleaved gradient: neighbouring pixels far apart, no visible pattern,
// a handful of operations): added to a colour before it is rounded to 8
// bits, it breaks a smooth dark gradient's bands into a fine, still grain
// (the same at every frame, which an encoder keeps as it is), and leaves
// black black (the caller keeps the sum at 0 or above, for a float target).
float PixelDither(float2 pixel)
{
    return frac(52.9829189 * frac(dot(floor(pixel), float2(0.06711056, 0.00583715)))) - 0.5;
}
