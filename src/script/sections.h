// The show's sections and its kick grid: the one map that the art follows
// (the script's section openings, the shaders, the soundtrack). Times are
// whole milliseconds of the demo clock; the last section runs to the show's
// end (script/timeline_times.h). Moving a section or adding one is this
// table, and the art that gives the section its look.
//
// The soundtrack is 100 beats per minute: beat b falls at 800 + 600 b ms, so
// bar 3 (beat 12) starts at 8.0 s with the strip. A kick sits exactly on
// every beat of the runs below; a beat outside them has none (the intro
// builds without kicks, the drop at 46.4 s holds two bars of silence
// from kick and bass, and the groove ends as the strip leaves: no kick after
// 63.8 s, while the closing card fades in over the last chord).
#pragma once

#include <cstdint>

#include "script/timeline_times.h"

enum class Section : uint8_t { Intro, Theme, Variation, Breakdown, Climax, Fill, Closing };

struct SectionSpan {
    Section section;
    uint32_t startMs, endMs;  // [startMs, endMs)
    const char* name;
};

inline constexpr SectionSpan kSections[] = {
    {Section::Intro, 0, 8000, "intro"},
    {Section::Theme, 8000, 27200, "theme"},
    {Section::Variation, 27200, 46400, "variation"},
    {Section::Breakdown, 46400, 51200, "breakdown"},
    {Section::Climax, 51200, 60800, "climax"},
    {Section::Fill, 60800, 62000, "fill"},
    {Section::Closing, 62000, timeline::kEndMs, "closing"},
};
inline constexpr int kSectionCount = int(sizeof kSections / sizeof kSections[0]);

inline constexpr uint32_t kGridStartMs = 800;  // beat 0
inline constexpr uint32_t kBeatMs = 600;

struct KickRun {
    int firstBeat, lastBeat;  // inclusive
};
inline constexpr KickRun kKickRuns[] = {
    {12, 75},   // 8.0 s to 46.4 s: theme and variation
    {84, 105},  // 51.2 s to 63.8 s: climax, fill and the closing's last bar of groove
};

constexpr uint32_t BeatMs(int beat) { return kGridStartMs + uint32_t(beat) * kBeatMs; }

constexpr bool HasKick(int beat) {
    for (const KickRun& run : kKickRuns)
        if (beat >= run.firstBeat && beat <= run.lastBeat) return true;
    return false;
}

// The section that holds ms; the closing from 62 s on, past 71 s too.
constexpr const SectionSpan& SectionAt(uint32_t ms) {
    for (const SectionSpan& span : kSections)
        if (ms < span.endMs) return span;
    return kSections[kSectionCount - 1];
}
