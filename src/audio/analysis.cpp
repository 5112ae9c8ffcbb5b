// AnalyseMusic and the band folding.
//
// Per band: peak = the largest magnitude of the band's elements;
// y = trunc(sqrt(peak) × 381 − 4), at most 127 and with no lower bound (so
// the least is −4, for silence); value = (y + 1) / 127. A peak of at least
// (131/381)² saturates at 128/127; sqrt(peak) × 381 between 3 and 5 gives
// y = 0 and the value 1/127.

#include "audio/analysis.h"

#include <cmath>

#include "audio/soundtrack.h"

void ComputeSpectrumBands(const float bins[1024], float bands[32]) {
    int lo = 0;
    for (int i = 0; i < 32; ++i) {
        float peak = 0;
        int hi = int(std::pow(2.0, i * 10.0 / 31.0));
        if (hi <= lo) hi = lo + 1;
        if (hi > 1023) hi = 1023;
        for (; lo < hi; ++lo) peak = std::fmax(peak, bins[lo + 1]);
        // Clamped before the conversion so that no magnitude, however large
        // (or not a number: fmax drops it), leaves the integer's range.
        double scaled = std::sqrt(double(peak)) * 3 * 127 - 4;
        if (!(scaled < 128)) scaled = 127;
        int y = int(scaled);
        if (y > 127) y = 127;
        bands[i] = float((y + 1) / 127.0);
    }
}

MusicAnalysis AnalyseMusic(const MusicAnalysis& last) {
    MusicAnalysis now = last;
    sound::Update(0);
    sound::ChannelGetLevel(soundtrackStream, 0.05f, &now.level);
    sound::ChannelGetFFT2048(soundtrackStream, now.bins);  // keeps the last values on failure
    ComputeSpectrumBands(now.bins, now.bands);
    return now;
}
