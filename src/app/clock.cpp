// The demo clock, the frame record, the frame-rate counter and the closing
// volume curve: pure computations on tick counts, called once per drawn
// frame by the frame loop.

#include <algorithm>

#include "app/clock.h"
#include "audio/analysis.h"
#include "script/timeline_times.h"

DemoClock demoClock{};
FrameRateCounter frameRateCounter{};

void UpdateClock(DemoClock& clock, uint32_t now) {
    clock.elapsedMs = now - clock.startTick;  // wraps with the tick count
    clock.elapsedSeconds = SecondsOf(clock.elapsedMs);
}

DemoFrame MakeFrame(const DemoClock& clock, const MusicAnalysis& music) {
    DemoFrame frame{clock.elapsedMs, clock.elapsedSeconds, {}, music.level};
    static_assert(sizeof music.bands / sizeof music.bands[0] == spectrumBandCount);
    for (int i = 0; i < spectrumBandCount; ++i) frame.bands[i] = music.bands[i];
    return frame;
}

void CountFrame(FrameRateCounter& counter, uint32_t now) {
    counter.framesCounted += 1;
    const float seconds = SecondsOf(now);
    const float since = seconds - counter.lastUpdateSeconds;
    if (since > 1.0f) {
        counter.framesPerSecond = float(counter.framesCounted) / since;
        counter.framesCounted = 0;
        counter.lastUpdateSeconds = seconds;
    }
}

float ClosingVolume(uint32_t elapsedMs) {
    using namespace timeline;
    if (elapsedMs <= kFadeOutMs) return 1.0f;
    return std::min(1.0f, std::max(0.0f, 1.0f - float(elapsedMs - kFadeOutMs) / float(kBlackMs - kFadeOutMs)));
}
