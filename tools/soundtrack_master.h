// The soundtrack's master: loudness measured as ITU-R BS.1770 gives it
// (K-weighted, gated), true peaks measured on four-times oversampled
// samples, and the step that brings a mix to a loudness under a true-peak
// ceiling. Whole stereo buses at 44100 Hz (see soundtrack_voices.h).
#pragma once

#include "soundtrack_voices.h"

// Integrated loudness in LUFS: 400 ms blocks every 100 ms, the absolute gate
// at −70 LUFS and the relative gate 10 LU under the blocks that pass it.
// −70 for a bus with no block above the absolute gate.
double IntegratedLoudness(const Bus& bus);
// The largest magnitude of either channel between and on its samples, in dB
// relative to full scale (dBTP).
double TruePeak(const Bus& bus);
// Scales bus so that its integrated loudness is lufs, holding true peaks at
// or under ceiling (dBTP) with a look-ahead limiter.
void Master(Bus& bus, double lufs, double ceiling);
