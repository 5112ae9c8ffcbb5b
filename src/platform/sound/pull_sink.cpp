// The pull sink's clock moved forward: AdvanceTo on the back end's
// PullSamples and PulledFrames (heard.h).
#include <algorithm>
#include <cmath>

#include "platform/sound/heard.h"

namespace sound {

bool AdvanceTo(double seconds) {
    const int64_t pulled = internal::PulledFrames();
    if (pulled < 0 || !(seconds >= 0)) return false;
    const double target = std::min(std::floor(seconds * sampleRate + 0.5), 1e15);
    if (target <= double(pulled)) return true;
    return PullSamples(nullptr, uint32_t(std::min(target - double(pulled), 4e9)));
}

}  // namespace sound
