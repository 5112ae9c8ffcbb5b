// The music analysis: once per drawn frame, the loudness of what is heard
// and its spectrum folded into 32 logarithmically spaced bands, the bands
// every pixel shader receives through the frame constants.
//
// UpdateMusicAnalysis runs once per frame after the frame-rate counter and
// before UploadFrameConstants. Program thread only. Nothing is allocated.
#pragma once

// RMS of the last 50 ms of the soundtrack, mono, 0..1; written once per frame
// by UpdateMusicAnalysis; 0 before the first frame; kept when nothing comes.
extern float musicLevel;
// FFT magnitudes of the last frame, element 0 the DC term, element k the
// frequency k × 44100 / 2048; all 0 before the first frame; kept when the
// sound layer delivers nothing. Written by UpdateMusicAnalysis only.
extern float fftBins[1024];
// The bands of the last frame, each in [−3/127, 128/127] (silence gives
// −3/127); all 0 before the first frame. Written by UpdateMusicAnalysis only;
// read by the frame constants, the effects and the development overlay.
extern float SpectrumBands[32];

void UpdateMusicAnalysis();

// Folds 1024 FFT magnitudes into 32 band values. Band i covers the elements
// lo(i)..hi(i): one element each for bands 0 to 11 (elements 1 to 12), widening
// to 819..1023 for band 31; element 0 is never used. Each band takes the
// strongest element of its range.
void ComputeSpectrumBands(const float bins[1024], float bands[32]);
