// The show: a fixed, hand-timed timeline drawn from the demo clock alone.
//
// RunDemoScript is called once per frame by the frame loop while the
// post-processing chain is open (after BindSceneTarget, before the copy to
// the back buffer). It keeps no state between frames: any moment of the show
// can be drawn directly from its time. Render thread only.
#pragma once

#include <cstdint>

#include "platform/gpu/gpu.h"
#include "script/release_table.h"

struct ShaderSet;

// What the show draws with. Loaded by the shell during the loading screen,
// released by it at shutdown; empty views draw as transparent black.
extern ShaderSet* backgroundSet;  // "Shaders/Effects.hlsl", "Effect3PS"
extern gpu::Ptr<gpu::ShaderResourceView> logoTexture;
extern gpu::Ptr<gpu::ShaderResourceView> filmStripTexture;
extern gpu::Ptr<gpu::ShaderResourceView> pictureTextures[kReleaseCount];

struct Float2 {
    float x, y;
};
struct Float4 {
    float r, g, b, a;
};

// The strip's offset at s seconds: max(0, (s - 8) * 400) - 720. Row i's
// picture is at 240 * i - offset.
float ScrollOffset(float s);

// One full-layout picture whose colour, position and zoom ease out from the
// "from" to the "to" values while start < s < end (seconds).
void DrawEasedPicture(float start, float end, gpu::ShaderResourceView* texture, Float4 colourFrom,
                      Float4 colourTo, Float2 positionFrom, Float2 positionTo, float zoomFrom,
                      float zoomTo);

void RunDemoScript();
