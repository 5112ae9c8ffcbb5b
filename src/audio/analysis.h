// The music analysis: once per drawn frame, the loudness of what is heard
// and its spectrum folded into 32 logarithmically spaced bands, the bands
// every pixel shader receives through the frame constants.
//
// The frame loop keeps the last analysis and calls AnalyseMusic once per
// frame; the result goes into the frame record. Program thread only.
#pragma once

// One frame's reading of the soundtrack. A zeroed record is the state before
// the first frame.
struct MusicAnalysis {
    // RMS of the last 50 ms of the soundtrack, mono, 0..1.
    float level;
    // FFT magnitudes, element 0 the DC term, element k the frequency
    // k × 44100 / 2048.
    float bins[1024];
    // The bands, each in [−3/127, 128/127] (silence gives −3/127).
    float bands[32];
};

// This frame's analysis. The level and the magnitudes the sound layer
// cannot deliver keep their values from last.
MusicAnalysis AnalyseMusic(const MusicAnalysis& last);

// Folds 1024 FFT magnitudes into 32 band values. Band i covers the elements
// lo(i)..hi(i): one element each for bands 0 to 11 (elements 1 to 12), widening
// to 819..1023 for band 31; element 0 is never used. Each band takes the
// strongest element of its range.
void ComputeSpectrumBands(const float bins[1024], float bands[32]);
