// The picture the effects are shown and tested on: flat areas, edges,
// colours, a gradient of stripes and one bright spot, drawn with draw2d into
// whatever target is bound (1280 x 720 layout units). Shared by
// brevantis-effect-pictures and the post-processor's tests.
#pragma once

#include "draw2d/primitives.h"

inline void DrawEffectTestPicture() {
    const auto rect = [](float x, float y, float w, float h, float r, float g, float b) {
        const float colour[4] = {r, g, b, 1};
        DrawRect(x, y, w, h, colour);
    };
    rect(0, 0, 1280, 720, 0.12f, 0.16f, 0.32f);
    for (int i = 0; i < 16; ++i) rect(float(i) * 80, 560, 40, 160, float(i) / 15, 0.3f, 1 - float(i) / 15);
    rect(100, 90, 300, 200, 0.9f, 0.3f, 0.1f);
    rect(480, 140, 260, 260, 0.2f, 0.75f, 0.35f);
    rect(820, 60, 360, 120, 0.95f, 0.85f, 0.2f);
    for (int i = 0; i < 10; ++i) rect(860, 240 + float(i) * 24, 300, 12, 0.05f, 0.05f, 0.08f);
    rect(600, 440, 60, 60, 1, 1, 1);
}
