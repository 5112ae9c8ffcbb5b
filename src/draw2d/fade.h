// The colour of a timed fade: pure arithmetic on the frame's milliseconds,
// shared by the script (which puts the colour in its fade command) and
// DrawFade. Any thread.
#pragma once

#include <cstdint>

// The colour while now lies in [fromMs, toMs): colourFrom at fromMs moving
// linearly towards colourTo; false outside it (also when fromMs == toMs).
inline bool FadeColour(uint32_t now, uint32_t fromMs, uint32_t toMs, const float colourFrom[4],
                       const float colourTo[4], float colour[4]) {
    if (now < fromMs || now >= toMs) return false;
    const float f = float(now - fromMs) / float(toMs - fromMs);
    for (int i = 0; i < 4; ++i) colour[i] = colourFrom[i] + (colourTo[i] - colourFrom[i]) * f;
    return true;
}
