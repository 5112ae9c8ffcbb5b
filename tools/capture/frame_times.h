// Frame times of a capture at a rate of N/D frames per second, in exact
// integer arithmetic: frame n shows the moment n*D/N seconds.
//
// The program's clock counts whole milliseconds, so a frame's moment is
// rounded down to the millisecond before it: a frame never shows a later
// moment than the one it is presented at. The sound is cut at the sample
// before the exact moment, so the written audio has exactly the video's length.
#pragma once

#include <algorithm>
#include <cstdint>

struct FrameRate {
    int64_t numerator;    // frames ...
    int64_t denominator;  // ... per this many seconds; both at least 1
};

// floor(n * 1000 * D / N): the tick count, after the clock's start, frame n is drawn at.
inline int64_t FrameMs(const FrameRate& rate, int64_t n) {
    return n * 1000 * rate.denominator / rate.numerator;
}

// floor(n * 44100 * D / N): the sample frames heard before frame n.
inline int64_t FrameSample(const FrameRate& rate, int64_t n) {
    return n * 44100 * rate.denominator / rate.numerator;
}

// n frames' length in microseconds, rounded to the nearest.
inline int64_t FrameMicroseconds(const FrameRate& rate, int64_t n) {
    return (n * 2000000 * rate.denominator / rate.numerator + 1) / 2;
}

// The first frame whose exact moment is at or after ms.
inline int64_t FirstFrameFrom(const FrameRate& rate, int64_t ms) {
    const int64_t scaled = ms * rate.numerator;
    const int64_t unit = 1000 * rate.denominator;
    return (scaled + unit - 1) / unit;
}

// The show's last frame: the first one drawn after showMs (the frame loop
// draws it and ends at the next pass).
inline int64_t LastShowFrame(const FrameRate& rate, int64_t showMs) {
    return FirstFrameFrom(rate, showMs + 1);
}

// The sample frames heard before frame n of a showMs-long show: those
// before frame n, but never past the sound of the show's last frame (which
// lasts until the frame after it would be shown).
inline int64_t ShowSample(const FrameRate& rate, int64_t n, int64_t showMs) {
    return FrameSample(rate, std::min(n, LastShowFrame(rate, showMs) + 1));
}

// The frames first .. end - 1 of the part of a showMs-long show from fromMs
// up to toMs (toMs < 0: to the show's last frame); empty when first >= end.
struct FrameRange {
    int64_t first, end;
};
inline FrameRange PartFrames(const FrameRate& rate, int64_t fromMs, int64_t toMs, int64_t showMs) {
    const int64_t first = FirstFrameFrom(rate, fromMs);
    const int64_t afterLast = LastShowFrame(rate, showMs) + 1;
    return {first, toMs < 0 ? afterLast : std::min(afterLast, FirstFrameFrom(rate, toMs))};
}

// Part k (0 .. count - 1) of count of a range: consecutive whole frames,
// from first + (end - first) * k / count up to the next part's first.
inline FrameRange PartOf(const FrameRange& whole, int64_t k, int64_t count) {
    const int64_t frames = whole.end - whole.first;
    return {whole.first + frames * k / count, whole.first + frames * (k + 1) / count};
}
